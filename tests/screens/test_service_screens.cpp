#include "ScreensFixture.h"

#include "screens/KVMainViewController.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

void pump()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class ServiceScreens : public ScreensTest {
protected:
    // The open sign-in card, if any.
    platform::GameCenterSignInView* signInCard() const
    {
        for (auto* card : window->findChildren<platform::GameCenterSignInView*>())
            if (card->isVisible())
                return card;
        return nullptr;
    }

    // Keys go where the desktop sends them: to the widget with the focus, else the window.
    void type(const QString& text) { QTest::keyClicks(keyTarget(), text); }
    void press(Qt::Key key) { QTest::keyClick(keyTarget(), key); }
    QWidget* keyTarget() const { return QApplication::focusWidget() ? QApplication::focusWidget() : window.get(); }
};

// On the first launch the card lies over Play: the keyboard is the card's, even after
// a click on the menu beneath it, and Space never starts a match behind it.
TEST_F(ServiceScreens, TheSignInCardHasTheKeyboardWhileItIsOpen)
{
    platform::GameCenterLocalPlayer::localPlayer().reload(); // first launch: not asked yet
    auto* menu = qobject_cast<KVMainViewController*>(startGame());
    ASSERT_NE(menu, nullptr);
    pump();
    platform::GameCenterSignInView* card = signInCard();
    ASSERT_NE(card, nullptr);
    auto* name = card->findChild<QLineEdit*>("aliasField");
    EXPECT_EQ(QApplication::focusWidget(), name);

    type("Ana");
    press(Qt::Key_Space);
    QTest::mouseClick(menu->btnRanking(), Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(4, 4));
    // The ranking screen opened over the menu; back on the menu the card has the keys again.
    if (top() != menu) {
        top()->dismissViewControllerAnimated(false);
        pump();
    }
    ASSERT_EQ(top(), menu);
    menu->btnPlay()->setFocus();
    type("Bo");
    EXPECT_EQ(name->text().toStdString(), "Ana Bo");
    EXPECT_EQ(top(), menu) << "no match started behind the card";
    EXPECT_EQ(signInCard(), card);

    press(Qt::Key_Return);
    pump();
    EXPECT_EQ(signInCard(), nullptr);
    EXPECT_EQ(platform::GameCenterLocalPlayer::localPlayer().alias().toStdString(), "Ana Bo");
    platform::GameCenterLocalPlayer::localPlayer().signOut();
}

} // namespace
