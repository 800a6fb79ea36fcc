#include "ScreensFixture.h"

#include "platform/storage/DataFolder.h"
#include "platform/system/Bundle.h"
#include "screens/KVMainViewController.h"
#include "screens/KVRankingViewController.h"
#include "services/KVGameKitManager.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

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

// A player signed in on this computer with one score on the leaderboard, made on
// 14 Dec 2026 at 08:05:40 UTC (the 14th in every time zone from UTC-8 eastward).
void storeOneLeaderboardScore()
{
    QFile file(platform::dataPath("GameCenter.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"player": {"alias": "Ana", "playerID": "L:1"},
                   "leaderboards": {"grp.galdrent.Mirrel.Classic": [
                     {"alias": "Ana", "playerID": "L:1", "value": 3590, "date": "2026-12-14T08:05:40.000Z"}]}})");
}

// The wood shows behind `view`'s widgets, perhaps shaded: a pixel of its margin has
// the texture's hue, where a plain white or blue panel has none or another.
void expectLaidOnWood(QWidget* view)
{
    const QImage wood = platform::bundleImage("Texture_Wood").toImage();
    const QImage shown = view->grab().toImage();
    const QPoint corner(view->width() / 2, 4);
    const QColor seen = shown.pixelColor(corner);
    const QColor texture = wood.pixelColor(corner.x() % wood.width(), corner.y() % wood.height());
    EXPECT_GT(seen.hsvSaturation(), 60) << seen.name().toStdString();
    EXPECT_NEAR(seen.hsvHue(), texture.hsvHue(), 12) << seen.name().toStdString();
}

// Every widget of `view` lies inside it and has at least the room it asks for.
void expectEverythingFits(QWidget* view)
{
    for (QWidget* child : view->findChildren<QWidget*>()) {
        if (!child->isVisible() || child->parentWidget() != view)
            continue;
        SCOPED_TRACE(child->objectName().toStdString());
        EXPECT_TRUE(view->rect().contains(child->geometry()));
        EXPECT_GE(child->width(), child->minimumSizeHint().width());
        EXPECT_GE(child->height(), child->minimumSizeHint().height());
    }
}

// The leaderboard and the sign-in card wear the game's wood and wooden buttons, the
// leaderboard writes scores and days as the ranking does, and both fit a small window.
TEST_F(ServiceScreens, TheServicesScreensLookAndWriteLikeTheGame)
{
    for (const platform::Idiom idiom : {platform::Idiom::Tablet, platform::Idiom::Phone}) {
        SCOPED_TRACE(idiom == platform::Idiom::Phone ? "phone" : "tablet");
        storeOneLeaderboardScore();
        platform::GameCenterLocalPlayer::localPlayer().reload();
        platform::ViewController* menu = startGame(idiom);
        if (idiom == platform::Idiom::Phone)
            window->resize(320, 480);
        pump();
        KVGameKitManager::shared().showLeaderboard(menu);
        pump();
        auto* board = qobject_cast<platform::GameCenterViewController*>(top());
        ASSERT_NE(board, nullptr);
        QTableWidget* table = board->table();
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 2)->text().toStdString(), "3590");
        EXPECT_EQ(table->item(0, 3)->text().toStdString(), "12/14/2026");
        expectLaidOnWood(board);
        for (auto* button : board->findChildren<QPushButton*>())
            EXPECT_TRUE(button->property("board").toBool()) << button->objectName().toStdString();
        expectEverythingFits(board);
        board->findChild<QPushButton*>("doneButton")->click();
        pump();

        // Signed out, the card comes up over the menu, dressed the same way.
        platform::GameCenterLocalPlayer::localPlayer().signOut();
        platform::GameCenterLocalPlayer::localPlayer().reload();
        menu->hide();
        menu->show();
        KVGameKitManager::shared().authenticateLocalPlayer(menu);
        pump();
        platform::GameCenterSignInView* card = signInCard();
        ASSERT_NE(card, nullptr);
        expectLaidOnWood(card);
        for (auto* button : card->findChildren<QPushButton*>())
            EXPECT_TRUE(button->property("board").toBool()) << button->objectName().toStdString();
        EXPECT_TRUE(menu->rect().contains(card->geometry()));
        expectEverythingFits(card);
        card->findChild<QPushButton*>("cancelButton")->click();
        pump();
    }
}

// The leaderboard opened from the ranking, signed out: its sign-in card, cancelled
// by its button or by Escape, hands the keyboard back, so the next Escape closes
// the leaderboard as Done does.
TEST_F(ServiceScreens, EscapeClosesTheLeaderboardAfterItsSignInCardIsCancelled)
{
    const struct {
        const char* name;
        std::function<void(platform::GameCenterSignInView*)> cancel;
    } cancels[] = {
        {"Cancel",
            [](platform::GameCenterSignInView* card) { card->findChild<QPushButton*>("cancelButton")->click(); }},
        {"Escape", [this](platform::GameCenterSignInView*) { press(Qt::Key_Escape); }},
    };
    for (const auto& c : cancels) {
        SCOPED_TRACE(c.name);
        platform::GameCenterLocalPlayer::localPlayer().signOut();
        auto* menu = qobject_cast<KVMainViewController*>(startGame());
        ASSERT_NE(menu, nullptr);
        menu->btnRanking()->click();
        pump();
        auto* ranking = qobject_cast<KVRankingViewController*>(top());
        ASSERT_NE(ranking, nullptr);
        ranking->btnGameCenter()->click();
        pump();
        auto* board = qobject_cast<platform::GameCenterViewController*>(top());
        ASSERT_NE(board, nullptr);
        board->signInButton()->click();
        pump();
        platform::GameCenterSignInView* card = signInCard();
        ASSERT_NE(card, nullptr);
        c.cancel(card);
        pump();
        ASSERT_EQ(signInCard(), nullptr);
        ASSERT_EQ(top(), board);

        press(Qt::Key_Escape);
        pump();
        EXPECT_EQ(top(), ranking) << "the leaderboard is still up";
        window.reset();
    }
}

} // namespace
