// The keyboard rules a screen and a card share, each pinned on a small fixture of
// plain widgets: where Tab goes, what Return and Escape work, and how the cards
// hand the keyboard on.
#include "platform/ui/KeyboardScope.h"
#include "platform/ui/ServiceCard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

namespace Keys = platform::KeyboardScope;

void pump()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A box of five buttons, one hidden and one disabled: Tab's stops are a, c and e.
struct Box {
    QWidget root;
    QPushButton* a = new QPushButton("a", &root);
    QPushButton* hidden = new QPushButton("hidden", &root);
    QPushButton* c = new QPushButton("c", &root);
    QPushButton* disabled = new QPushButton("disabled", &root);
    QPushButton* e = new QPushButton("e", &root);

    Box()
    {
        auto* layout = new QVBoxLayout(&root);
        for (QPushButton* b : {a, hidden, c, disabled, e}) {
            b->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(b);
        }
        hidden->hide();
        disabled->setEnabled(false);
        root.show();
        root.activateWindow();
        pump();
    }
};

TEST(KeyboardScope, TabStopsOnlyOnShownEnabledControls)
{
    Box box;
    EXPECT_EQ(Keys::tabChain(&box.root), (QList<QWidget*>{box.a, box.c, box.e}));
    box.root.hide();
    EXPECT_TRUE(Keys::tabChain(&box.root).isEmpty()) << "a hidden screen or card has no stops";
    EXPECT_FALSE(Keys::moveFocusWithin(&box.root, true));
}

// Each row: the control with the keyboard (nullptr: none of the box), the way, and
// where the keyboard goes.
TEST(KeyboardScope, TabAndShiftTabGoRoundAndRound)
{
    Box box;
    struct Step {
        QWidget* from;
        bool next;
        QWidget* to;
    };
    const Step steps[] = {
        {nullptr, true, box.a},
        {nullptr, false, box.e},
        {box.a, true, box.c},
        {box.c, true, box.e},
        {box.e, true, box.a},  // from the last, Tab wraps to the first
        {box.a, false, box.e}, // from the first, Shift+Tab wraps to the last
        {box.e, false, box.c},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QStringLiteral("from %1, %2")
                         .arg(s.from ? s.from->objectName() + static_cast<QPushButton*>(s.from)->text() : "none",
                             s.next ? "Tab" : "Shift+Tab")
                         .toStdString());
        if (s.from)
            s.from->setFocus(Qt::OtherFocusReason);
        else
            box.root.setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(Keys::moveFocusWithin(&box.root, s.next));
        EXPECT_EQ(QApplication::focusWidget(), s.to);
    }
    // The keys themselves, through Qt, do the same from the first control.
    box.a->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box.a, Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), box.hidden);
}

// What Return, Enter and Escape do in a scope; each row a key, its modifiers, a
// held key's repeat, which button has the keyboard, and whether the scope keeps
// its keys (a card) or leaves those it has no use for to the window (a screen).
TEST(KeyboardScope, ReturnAndEscapeWorkOneControlOnce)
{
    Box box;
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        QPushButton* focused;
        bool hasEscape;
        bool keepsKeys;
        bool taken;
        QPushButton* clicked; // nullptr: no button; the escape is counted apart
        bool escaped;
    };
    const Case cases[] = {
        {"Return, none focused: the default", Qt::Key_Return, Qt::NoModifier, false, nullptr, true, false, true, box.e,
            false},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, false, nullptr, true, false, true, box.e, false},
        {"Return works the focused button", Qt::Key_Return, Qt::NoModifier, false, box.c, true, false, true, box.c,
            false},
        {"a held Return's repeat works nothing", Qt::Key_Return, Qt::NoModifier, true, box.c, true, false, true,
            nullptr, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false, box.c, true, false, true, nullptr, true},
        {"a held Escape's repeat", Qt::Key_Escape, Qt::NoModifier, true, box.c, true, false, true, nullptr, false},
        {"Escape with nothing for it, on a screen", Qt::Key_Escape, Qt::NoModifier, false, nullptr, false, false, false,
            nullptr, false},
        {"Escape with nothing for it, on a card", Qt::Key_Escape, Qt::NoModifier, false, nullptr, false, true, true,
            nullptr, false},
        {"Ctrl+Return is not Return", Qt::Key_Return, Qt::ControlModifier, false, box.c, true, true, false, nullptr,
            false},
        {"another key", Qt::Key_Space, Qt::NoModifier, false, nullptr, true, true, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.focused)
            c.focused->setFocus(Qt::OtherFocusReason);
        else
            box.root.setFocus(Qt::OtherFocusReason);
        QPushButton* clicked = nullptr;
        QList<QMetaObject::Connection> watches;
        for (QPushButton* b : {box.a, box.c, box.e})
            watches.append(QObject::connect(b, &QPushButton::clicked, [&clicked, b] { clicked = b; }));
        bool escaped = false;
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString(), c.repeat);
        event.ignore();
        const bool taken = Keys::answerKey(&box.root, &event, box.e,
            c.hasEscape ? std::function<void()>([&escaped] { escaped = true; }) : nullptr, c.keepsKeys);
        for (const auto& w : watches)
            QObject::disconnect(w);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(event.isAccepted(), c.taken);
        EXPECT_EQ(clicked, c.clicked);
        EXPECT_EQ(escaped, c.escaped);
    }
}

// A card of two buttons, Cancel and OK (its default), over a screen of one button.
class TwoButtonCard : public platform::ServiceCard {
public:
    explicit TwoButtonCard(QWidget* parent, const QString& name)
        : ServiceCard(parent)
    {
        setObjectName(name);
        auto* layout = new QVBoxLayout(this);
        cancelButton = new QPushButton("Cancel", this);
        okButton = new QPushButton("OK", this);
        for (QPushButton* b : {cancelButton, okButton}) {
            b->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, b] {
                answer = b->text();
                close();
            });
        }
    }
    QPushButton* cancelButton = nullptr;
    QPushButton* okButton = nullptr;
    QString answer;

protected:
    QAbstractButton* defaultButton() const override { return okButton; }
};

class Cards : public ::testing::Test {
protected:
    Cards()
    {
        screen.resize(400, 600);
        auto* layout = new QVBoxLayout(&screen);
        layout->addWidget(screenButton);
        layout->addWidget(otherButton);
        for (QPushButton* b : {screenButton, otherButton})
            b->setFocusPolicy(Qt::StrongFocus);
        screen.show();
        screen.activateWindow();
        otherButton->setFocus(Qt::OtherFocusReason);
        pump();
    }
    TwoButtonCard* card(const QString& name)
    {
        auto* c = new TwoButtonCard(&screen, name);
        c->setAttribute(Qt::WA_DeleteOnClose);
        return c;
    }
    void press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen, key);
        pump();
    }

    QWidget screen;
    QPushButton* screenButton = new QPushButton("screen", &screen);
    QPushButton* otherButton = new QPushButton("other", &screen);
};

TEST_F(Cards, ReturnWorksTheFocusedCancelNotTheDefault)
{
    TwoButtonCard* c = card("one");
    c->presentCard();
    EXPECT_EQ(QApplication::focusWidget(), c->okButton) << "a card takes the keyboard as it opens";
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), c->cancelButton) << "Tab goes round the card's own buttons";
    QPointer<TwoButtonCard> guard(c);
    QString answer;
    QObject::connect(c->cancelButton, &QPushButton::clicked, [&] { answer = "Cancel"; });
    QObject::connect(c->okButton, &QPushButton::clicked, [&] { answer = "OK"; });
    press(Qt::Key_Return);
    EXPECT_EQ(answer, "Cancel");
}

// Three cards asked for at once: one is up at a time, in the order asked; each
// close brings up exactly the next, never all the waiting ones together; the last
// one's close gives the keyboard back to the screen's control that had it.
TEST_F(Cards, OneAtATimeInOrderAndTheKeyboardComesBack)
{
    QList<QPointer<TwoButtonCard>> cards;
    for (const QString name : {"first", "second", "third"}) {
        cards.append(card(name));
        cards.back()->presentCard();
    }
    for (int up = 0; up < cards.size(); ++up) {
        SCOPED_TRACE(up);
        for (int i = up; i < cards.size(); ++i) {
            ASSERT_TRUE(cards[i]);
            EXPECT_EQ(cards[i]->isVisible(), i == up);
            EXPECT_EQ(cards[i]->isWaiting(), i > up);
        }
        EXPECT_EQ(platform::ServiceCard::openCard(), cards[up].data());
        EXPECT_TRUE(cards[up]->isAncestorOf(QApplication::focusWidget()));
        press(Qt::Key_Escape);
        EXPECT_FALSE(cards[up]) << "Escape closed it";
    }
    EXPECT_EQ(platform::ServiceCard::openCard(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), otherButton);
}

// While a card is up the screen beneath cannot take the keyboard from it; a screen
// control that went away meanwhile hands the keyboard to nobody hidden.
TEST_F(Cards, TheScreenBeneathCannotTakeTheKeyboard)
{
    TwoButtonCard* c = card("one");
    c->presentCard();
    c->cancelButton->setFocus(Qt::TabFocusReason);
    screenButton->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), c->cancelButton) << "back to the card's control that had it";

    otherButton->hide();
    press(Qt::Key_Escape);
    EXPECT_NE(QApplication::focusWidget(), otherButton);
    EXPECT_TRUE(!QApplication::focusWidget() || QApplication::focusWidget()->isVisible());
}

// A held key's repeats on a card work nothing: the first press alone answers it.
TEST_F(Cards, AHeldKeysRepeatsWorkNothing)
{
    TwoButtonCard* c = card("one");
    c->presentCard();
    QPointer<TwoButtonCard> guard(c);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        pump();
        ASSERT_TRUE(guard);
        EXPECT_TRUE(c->isVisible());
        EXPECT_TRUE(repeat.isAccepted()) << "nor does it reach the screen beneath";
    }
    press(Qt::Key_Return);
    EXPECT_FALSE(guard);
}

} // namespace
