#include "ScreensFixture.h"

#include "platform/clients/AdNetwork.h"
#include "platform/clients/AlertCard.h"
#include "platform/clients/CloudBackend.h"
#include "platform/clients/GameCenter.h"
#include "platform/clients/RatingPrompt.h"
#include "platform/clients/StoreProductSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/ServiceCard.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVEndViewController.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "screens/KVRankingViewController.h"
#include "services/KVBannerView.h"
#include "services/KVGameKitManager.h"
#include "services/KVInterstitialManager.h"
#include "services/KVSoundManager.h"
#include "views/FocusRing.h"
#include "views/KVPegaVaretasView.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <array>
#include <functional>

namespace {

void pump()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

using SoundCounts = std::array<int, KVSoundManager::kPoolCount>;

SoundCounts soundCounts()
{
    SoundCounts counts{};
    for (int pool = 0; pool < KVSoundManager::kPoolCount; ++pool)
        counts[pool] = KVSoundManager::shared().playCounter(static_cast<KVSoundManager::Pool>(pool));
    return counts;
}

// All that a player (and the analytics) can tell about what a key or a touch did.
struct Outcome {
    std::string top;
    std::string card;
    bool playable = false;
    QStringList hits;
    SoundCounts sounds{};

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "top " << o.top << ", card " << o.card << ", playable " << o.playable << ", hits ["
        << o.hits.join(QStringLiteral("; ")).toStdString() << "], sounds";
    for (int count : o.sounds)
        out << ' ' << count;
    return out;
}

class KeyboardTest : public ScreensTest {
protected:
    void TearDown() override
    {
        KVInterstitialManager::shared().setHasAvailableAds(false);
        platform::GameCenterLocalPlayer::localPlayer().signOut();
        ScreensTest::TearDown();
    }

    // Keys go where the desktop sends them: to the widget with the focus, else the window.
    QWidget* keyTarget() const { return QApplication::focusWidget() ? QApplication::focusWidget() : window.get(); }
    void press(Qt::Key key)
    {
        QTest::keyClick(keyTarget(), key);
        pump();
    }

    KVMainViewController* menu() const { return qobject_cast<KVMainViewController*>(window->rootViewController()); }
    template <typename Screen>
    Screen* topAs() const
    {
        return qobject_cast<Screen*>(top());
    }

    // From the menu into a match, then onto its pause screen.
    KVPauseViewController* pauseAMatch()
    {
        startGame();
        menu()->btnPlay()->click();
        pump();
        auto* game = topAs<KVGameViewController>();
        game->btnStart()->click();
        game->btnPause()->click();
        pump();
        return topAs<KVPauseViewController>();
    }

    Outcome outcome(const SoundCounts& before) const
    {
        Outcome o;
        o.top = top()->metaObject()->className();
        platform::ServiceCard* card = platform::ServiceCard::openCard();
        o.card = card ? card->objectName().toStdString() : "none";
        if (auto* game = qobject_cast<KVGameViewController*>(window->topViewController()))
            o.playable = game->pegaVaretasGame()->canPlay();
        o.hits = analyticsHits();
        for (int pool = 0; pool < KVSoundManager::kPoolCount; ++pool)
            o.sounds[pool] = (soundCounts()[pool] - before[pool] + KVSoundManager::kPlayersPerPool)
                % KVSoundManager::kPlayersPerPool;
        return o;
    }
};

class KeysStandForControls : public KeyboardTest {
public:
    // Open from the fixture for the table below.
    platform::ViewController* open() { return startGame(); }
    using KeyboardTest::menu;
    using KeyboardTest::topAs;
    using ScreensTest::showPushAlert;
    using ScreensTest::showRatingPrompt;
};

// Each key stands for one control of the screen: pressing it does what touching
// that control does, down to the analytics words and the sounds.
struct KeyCase {
    const char* where;
    Qt::Key key;
    // Brings a fresh game to the screen; returns the control the key stands for.
    std::function<QAbstractButton*(KeysStandForControls&)> reach;
};

QAbstractButton* onGame(KeysStandForControls& t, bool started)
{
    t.open();
    t.menu()->btnPlay()->click();
    pump();
    auto* game = t.topAs<KVGameViewController>();
    if (started) {
        game->btnStart()->click();
        game->onTimer();
    }
    return started ? game->btnPause() : game->btnStart();
}

QAbstractButton* onPause(KeysStandForControls& t)
{
    onGame(t, true)->click();
    pump();
    return t.topAs<KVPauseViewController>()->resumeButton();
}

QAbstractButton* onRanking(KeysStandForControls& t)
{
    t.open();
    t.menu()->btnRanking()->click();
    pump();
    return t.topAs<KVRankingViewController>()->btnBack();
}

QAbstractButton* onAbout(KeysStandForControls& t)
{
    t.open();
    t.menu()->btnAbout()->click();
    pump();
    return t.topAs<KVAboutViewController>()->btnBack();
}

QAbstractButton* onSignInCard(KeysStandForControls& t, const char* button)
{
    platform::GameCenterLocalPlayer::localPlayer().signOut();
    platform::GameCenterLocalPlayer::localPlayer().reload(); // not asked yet in this run
    t.open();
    pump();
    auto* card = qobject_cast<platform::GameCenterSignInView*>(platform::ServiceCard::openCard());
    if (!card)
        return nullptr;
    QTest::keyClicks(card->findChild<QLineEdit*>("aliasField"), "Ana");
    return card->findChild<QPushButton*>(button);
}

const KeyCase kKeyCases[] = {
    {"menu", Qt::Key_Return,
        [](KeysStandForControls& t) -> QAbstractButton* {
            t.open();
            return t.menu()->btnPlay();
        }},
    {"menu, keypad", Qt::Key_Enter,
        [](KeysStandForControls& t) -> QAbstractButton* {
            t.open();
            return t.menu()->btnPlay();
        }},
    {"start panel", Qt::Key_Return, [](KeysStandForControls& t) { return onGame(t, false); }},
    {"match", Qt::Key_Escape, [](KeysStandForControls& t) { return onGame(t, true); }},
    {"match", Qt::Key_P, [](KeysStandForControls& t) { return onGame(t, true); }},
    {"match", Qt::Key_Pause, [](KeysStandForControls& t) { return onGame(t, true); }},
    {"pause", Qt::Key_Escape, onPause},
    {"pause", Qt::Key_Return, onPause},
    {"pause", Qt::Key_P, onPause},
    {"pause", Qt::Key_Pause, onPause},
    {"ranking", Qt::Key_Escape, onRanking},
    {"about", Qt::Key_Escape, onAbout},
    {"leaderboard", Qt::Key_Escape,
        [](KeysStandForControls& t) -> QAbstractButton* {
            onRanking(t);
            t.topAs<KVRankingViewController>()->btnGameCenter()->click();
            pump();
            return t.topAs<platform::GameCenterViewController>()->findChild<QPushButton*>("doneButton");
        }},
    {"store sheet", Qt::Key_Escape,
        [](KeysStandForControls& t) -> QAbstractButton* {
            onAbout(t);
            t.topAs<KVAboutViewController>()->btnMoreApps()->click();
            pump();
            auto* sheet = qobject_cast<platform::StoreProductSheet*>(platform::ServiceCard::openCard());
            return sheet ? sheet->doneButton() : nullptr;
        }},
    {"interstitial", Qt::Key_Escape,
        [](KeysStandForControls& t) -> QAbstractButton* {
            t.open();
            KVInterstitialManager::shared().tryPresenteInterstitialsInViewController(nullptr); // loads one
            pump();
            KVInterstitialManager::shared().tryPresenteInterstitialsInViewController(t.menu());
            pump();
            return t.topAs<platform::ViewController>()->findChild<QPushButton*>("closeButton");
        }},
    {"sign-in card", Qt::Key_Escape, [](KeysStandForControls& t) { return onSignInCard(t, "cancelButton"); }},
    {"sign-in card", Qt::Key_Return, [](KeysStandForControls& t) { return onSignInCard(t, "signInButton"); }},
};

TEST_F(KeysStandForControls, EachKeyDoesWhatItsControlDoes)
{
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(std::string(c.where) + ", key " + std::to_string(int(c.key)));
        Outcome byKey;
        Outcome byTouch;
        for (const bool key : {true, false}) {
            QAbstractButton* control = c.reach(*this);
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(control->isVisible());
            const std::string before = top()->metaObject()->className();
            resetAnalytics();
            const SoundCounts sounds = soundCounts();
            if (key)
                press(c.key);
            else
                control->click();
            pump();
            (key ? byKey : byTouch) = outcome(sounds);
            if (!key) {
                EXPECT_TRUE(byTouch.top != before || byTouch.card == "none" || byTouch.playable)
                    << "the control did something to compare with";
            }
            platform::GameCenterLocalPlayer::localPlayer().signOut();
        }
        EXPECT_EQ(byKey, byTouch);
    }
}

// Escape means nothing to the menu, nor to a game whose match has not begun: the key
// is left for the window (which may leave full screen with it).
TEST_F(KeyboardTest, EscapeWhereNoControlStandsForItIsLeftToTheWindow)
{
    startGame();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(keyTarget(), &escape);
    EXPECT_FALSE(escape.isAccepted());
    EXPECT_EQ(top(), menu());

    menu()->btnPlay()->click();
    pump();
    auto* game = topAs<KVGameViewController>();
    resetAnalytics();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(keyTarget(), &again);
    EXPECT_FALSE(again.isAccepted());
    EXPECT_EQ(top(), game);
    EXPECT_TRUE(analyticsHits().isEmpty());
}

// A match started with the mouse shows no ring: Qt moves the keyboard on from the
// hidden Start with a "Tab" of its own, which is not the player's.
TEST_F(KeyboardTest, NoRingWithoutThePlayersTab)
{
    startGame();
    menu()->btnPlay()->click();
    pump();
    auto* game = topAs<KVGameViewController>();
    ASSERT_NE(game, nullptr);
    game->btnStart()->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(game->btnStart(), Qt::LeftButton);
    pump();
    ASSERT_TRUE(game->pegaVaretasGame()->canPlay());
    EXPECT_EQ(FocusRing::shown(), nullptr);
}

// Tab goes round the controls of the screen on top only, with the gold ring on the
// one that has the keyboard; Return then works that control; a touch puts the ring away.
TEST_F(KeyboardTest, TabGoesRoundTheTopScreensControlsWithTheRing)
{
    auto* pause = pauseAMatch();
    ASSERT_NE(pause, nullptr);

    QSet<QWidget*> visited;
    for (int i = 0; i < 8; ++i) {
        press(Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(pause->isAncestorOf(focus)) << "Tab went to " << focus->objectName().toStdString();
        visited.insert(focus);
        ASSERT_NE(FocusRing::shown(), nullptr);
        EXPECT_EQ(FocusRing::shown()->target(), focus);
        const QRect around(focus->mapTo(window.get(), QPoint(0, 0)), focus->size());
        EXPECT_TRUE(FocusRing::shown()->geometry().contains(around));
    }
    EXPECT_TRUE(visited.contains(pause->restartButton()));
    EXPECT_TRUE(visited.contains(pause->menuButton()));
    EXPECT_LE(visited.size(), 6) << "round and round the few controls of the screen";

    // Return works the control with the ring, not the screen's default.
    for (int tabs = 0; tabs < 8 && QApplication::focusWidget() != pause->menuButton(); ++tabs)
        press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), pause->menuButton()) << "Tab never reached Menu";
    resetAnalytics();
    press(Qt::Key_Return);
    EXPECT_EQ(analyticsHits().value(0), "event Pause Menu/Menu/");
    EXPECT_EQ(top(), menu());

    press(Qt::Key_Tab);
    ASSERT_NE(FocusRing::shown(), nullptr);
    QTest::mouseClick(menu(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(FocusRing::shown(), nullptr);
}

// Only the primary button is a touch: a right or middle click on the pause screen's
// table or on a banner does nothing at all.
TEST_F(KeyboardTest, OnlyThePrimaryButtonTouches)
{
    auto* pause = pauseAMatch();
    ASSERT_NE(pause, nullptr);
    KVBannerView* banner = pause->bannerView();
    platform::AdBannerView* ad = banner->bannerView();
    ASSERT_NE(ad, nullptr);
    ASSERT_GE(ad->shownAd(), 0);

    resetAnalytics();
    const SoundCounts before = soundCounts();
    const QPoint bare(pause->width() / 2, 2);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(pause, button, Qt::NoModifier, bare);
        QTest::mouseClick(ad, button, Qt::NoModifier, ad->rect().center());
    }
    pump();
    EXPECT_EQ(top(), pause);
    EXPECT_EQ(outcome(before).hits, QStringList{});
    EXPECT_EQ(outcome(before).sounds, SoundCounts{});

    QTest::mouseClick(pause, Qt::LeftButton, Qt::NoModifier, bare);
    pump();
    auto* game = topAs<KVGameViewController>();
    ASSERT_NE(game, nullptr) << "a left click on the table resumes";
    EXPECT_TRUE(game->pegaVaretasGame()->canPlay());
}

// Cancelled on the menu, the sign-in is still one touch away on the leaderboard; a
// Sign In with no name says why, and a name fills the leaderboard at once.
TEST_F(KeyboardTest, TheSignedOutLeaderboardOffersTheSignIn)
{
    startGame();
    menu()->btnRanking()->click();
    pump();
    topAs<KVRankingViewController>()->btnGameCenter()->click();
    pump();
    auto* board = topAs<platform::GameCenterViewController>();
    ASSERT_NE(board, nullptr);
    QPushButton* signIn = board->signInButton();
    ASSERT_TRUE(signIn->isVisible());
    signIn->click();
    pump();
    auto* card = qobject_cast<platform::GameCenterSignInView*>(platform::ServiceCard::openCard());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->parentWidget(), board);
    EXPECT_TRUE(board->rect().contains(card->geometry()));

    auto* why = card->findChild<QLabel*>("whyLabel");
    ASSERT_NE(why, nullptr);
    EXPECT_FALSE(why->isVisible());
    press(Qt::Key_Return);
    EXPECT_EQ(platform::ServiceCard::openCard(), card);
    EXPECT_TRUE(why->isVisible());
    EXPECT_FALSE(why->text().isEmpty());
    EXPECT_TRUE(card->rect().contains(why->geometry()));

    QTest::keyClicks(keyTarget(), "Ana");
    EXPECT_FALSE(why->isVisible());
    press(Qt::Key_Return);
    EXPECT_EQ(platform::ServiceCard::openCard(), nullptr);
    EXPECT_EQ(platform::GameCenterLocalPlayer::localPlayer().alias(), "Ana");
    EXPECT_FALSE(signIn->isVisible());
    EXPECT_FALSE(board->leaderboardIdentifier().isEmpty());
    EXPECT_EQ(top(), board);
}

// The rating request never opens over the Game Center card: it waits for it, then
// comes up centred on the window with the keyboard.
TEST_F(KeyboardTest, OneCardAtATime)
{
    platform::GameCenterLocalPlayer::localPlayer().signOut();
    platform::GameCenterLocalPlayer::localPlayer().reload();
    platform::Application app;
    startGame();
    app.setWindow(window.get());
    pump();
    auto* signIn = qobject_cast<platform::GameCenterSignInView*>(platform::ServiceCard::openCard());
    ASSERT_NE(signIn, nullptr);

    auto& rating = platform::RatingPrompt::sharedInstance();
    rating.setDebug(true);
    rating.appLaunched(true);
    pump();
    rating.setDebug(false);
    ASSERT_NE(rating.dialog(), nullptr);
    EXPECT_FALSE(rating.dialog()->isVisible());
    EXPECT_EQ(platform::ServiceCard::openCard(), signIn);

    press(Qt::Key_Escape);
    ASSERT_NE(rating.dialog(), nullptr);
    EXPECT_TRUE(rating.dialog()->isVisible());
    const QRect shown = rating.dialog()->geometry();
    EXPECT_LE(std::abs(shown.center().x() - window->rect().center().x()), 1);
    EXPECT_LE(std::abs(shown.center().y() - window->rect().center().y()), 1);
    EXPECT_TRUE(rating.dialog()->isAncestorOf(QApplication::focusWidget()));
    // In the game's look: its words in the game's cream and gold, not a stock grey box.
    for (QLabel* label : rating.dialog()->findChildren<QLabel*>()) {
        label->ensurePolished();
        EXPECT_GT(label->palette().color(QPalette::WindowText).lightness(), 150) << label->text().toStdString();
    }
    rating.dialog()->close();
    pump();
}

// Each key below is pressed twice, 80 ms apart, inside the screen change the first
// one starts, at the game's own length: the second is held as a touch would be, so
// the control works once and no second screen is made.
TEST_F(KeysStandForControls, KeysPressedTwiceInsideAFadeActOnce)
{
    struct FadeCase {
        const char* where;
        Qt::Key key;
        std::function<void(KeysStandForControls&)> reach;
        QString hit;
    };
    const FadeCase cases[] = {
        {"menu", Qt::Key_Return, [](KeysStandForControls& t) { t.open(); }, "event Main Menu/Play/"},
        {"match", Qt::Key_Escape, [](KeysStandForControls& t) { onGame(t, true); }, "event Game Menu/Pause/"},
        {"pause", Qt::Key_Return, [](KeysStandForControls& t) { onPause(t); }, "event Pause Menu/Pause/Icon"},
        {"ranking", Qt::Key_Escape, [](KeysStandForControls& t) { onRanking(t); }, "event Ranking Menu/Menu/"},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.where);
        c.reach(*this);
        pump();
        const int lengthMs = instant.before().transition;
        ASSERT_GT(lengthMs, 100);
        platform::animationLengths().transition = lengthMs;
        resetAnalytics();
        QElapsedTimer sincePress;
        sincePress.start();
        press(c.key);
        QTest::qWait(80);
        press(c.key);
        // On a machine so loaded that the second press came after the fade, the
        // row shows nothing about a fade: it is not counted.
        const bool insideTheFade = sincePress.elapsed() < lengthMs;
        QTest::qWait(lengthMs + 150);
        pump();
        platform::animationLengths().transition = 0;
        if (!insideTheFade)
            continue;
        EXPECT_EQ(analyticsHits().filter(QStringLiteral("event ")).join("; ").toStdString(), c.hit.toStdString());
        // Every screen made is one of the window's, shown or beneath the one shown.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* screen = qobject_cast<platform::ViewController*>(widget)) {
                EXPECT_EQ(screen->window(), window.get()) << screen->metaObject()->className() << " left made";
            }
        }
    }
}

// After each card or service screen closes, by Escape, Return and Escape work the
// screen that is on top again, at the game's own lengths.
TEST_F(KeysStandForControls, ReturnAndEscapeWorkAfterEachCardCloses)
{
    struct AfterCase {
        const char* card;
        std::function<void(KeysStandForControls&)> open;
        Qt::Key then;
        const char* thenTop;
    };
    const AfterCase cases[] = {
        {"sign-in card", [](KeysStandForControls& t) { onSignInCard(t, "cancelButton"); }, Qt::Key_Return,
            "KVGameViewController"},
        {"store sheet",
            [](KeysStandForControls& t) {
                onAbout(t);
                t.topAs<KVAboutViewController>()->btnMoreApps()->click();
            },
            Qt::Key_Escape, "KVMainViewController"},
        {"rating prompt", [](KeysStandForControls& t) { t.showRatingPrompt(); }, Qt::Key_Return,
            "KVGameViewController"},
        {"leaderboard",
            [](KeysStandForControls& t) {
                onRanking(t);
                t.topAs<KVRankingViewController>()->btnGameCenter()->click();
            },
            Qt::Key_Escape, "KVMainViewController"},
        {"interstitial",
            [](KeysStandForControls& t) {
                t.open();
                KVInterstitialManager::shared().tryPresenteInterstitialsInViewController(nullptr);
                pump();
                KVInterstitialManager::shared().tryPresenteInterstitialsInViewController(t.menu());
            },
            Qt::Key_Return, "KVGameViewController"},
        {"push alert", [](KeysStandForControls& t) { t.showPushAlert(); }, Qt::Key_Return, "KVGameViewController"},
    };
    for (const AfterCase& c : cases) {
        SCOPED_TRACE(c.card);
        c.open(*this);
        pump();
        const std::string under = top()->metaObject()->className();
        const int lengthMs = instant.before().transition;
        platform::animationLengths().transition = lengthMs;
        const bool isCard = platform::ServiceCard::openCard() != nullptr;
        ASSERT_TRUE(isCard || under != "KVMainViewController") << "nothing opened";
        press(Qt::Key_Escape);
        QTest::qWait(lengthMs + 150);
        pump();
        ASSERT_EQ(platform::ServiceCard::openCard(), nullptr);
        ASSERT_TRUE(QApplication::focusWidget() && top()->isAncestorOf(QApplication::focusWidget()))
            << "the keyboard is back on " << top()->metaObject()->className();
        press(c.then);
        QTest::qWait(lengthMs + 150);
        pump();
        platform::animationLengths().transition = 0;
        EXPECT_STREQ(top()->metaObject()->className(), c.thenTop);
        platform::GameCenterLocalPlayer::localPlayer().signOut();
        KVInterstitialManager::shared().setHasAvailableAds(false);
    }
}

// Tab and Shift+Tab, however many times, stay among the controls of the screen or
// card on top: shown controls of it alone, never one of a covered screen.
TEST_F(KeysStandForControls, TabReachesOnlyTheScreenOrCardOnTop)
{
    struct TopCase {
        const char* where;
        std::function<void(KeysStandForControls&)> reach;
    };
    const TopCase cases[] = {
        {"menu", [](KeysStandForControls& t) { t.open(); }},
        {"start panel", [](KeysStandForControls& t) { onGame(t, false); }},
        {"match", [](KeysStandForControls& t) { onGame(t, true); }},
        {"pause", [](KeysStandForControls& t) { onPause(t); }},
        {"end",
            [](KeysStandForControls& t) {
                onGame(t, false);
                t.topAs<KVGameViewController>()->presentViewController(
                    mainStoryboard().instantiateViewControllerWithIdentifier(QStringLiteral("KVEndViewController")),
                    true);
            }},
        {"ranking", [](KeysStandForControls& t) { onRanking(t); }},
        {"about", [](KeysStandForControls& t) { onAbout(t); }},
        {"sign-in card", [](KeysStandForControls& t) { onSignInCard(t, "cancelButton"); }},
        {"store sheet",
            [](KeysStandForControls& t) {
                onAbout(t);
                t.topAs<KVAboutViewController>()->btnMoreApps()->click();
            }},
        {"rating prompt", [](KeysStandForControls& t) { t.showRatingPrompt(); }},
    };
    for (const TopCase& c : cases) {
        SCOPED_TRACE(c.where);
        c.reach(*this);
        pump();
        QWidget* scope = platform::ServiceCard::openCard() ? static_cast<QWidget*>(platform::ServiceCard::openCard())
                                                           : static_cast<QWidget*>(top());
        ASSERT_TRUE(QApplication::focusWidget() && scope->isAncestorOf(QApplication::focusWidget()))
            << "the screen or card on top has the keyboard as it opens";
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            for (int i = 0; i < 10; ++i) {
                press(key);
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                EXPECT_TRUE(scope->isAncestorOf(focus))
                    << "went to " << focus->metaObject()->className() << " " << focus->objectName().toStdString();
                EXPECT_TRUE(focus->isVisible()) << focus->objectName().toStdString();
            }
        }
        if (auto* card = platform::ServiceCard::openCard())
            card->close();
        pump();
        platform::GameCenterLocalPlayer::localPlayer().signOut();
    }
}

// A held key's repeats work nothing on a screen: the first press alone does.
TEST_F(KeyboardTest, AHeldKeysRepeatsWorkNothingOnAScreen)
{
    startGame();
    resetAnalytics();
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(keyTarget(), &repeat);
    pump();
    EXPECT_EQ(top(), menu());
    EXPECT_TRUE(analyticsHits().filter("event ").isEmpty());
    press(Qt::Key_Return);
    EXPECT_NE(topAs<KVGameViewController>(), nullptr);
}

// The ring follows the player's Shift+Tab as it does Tab, moves with its control,
// and goes when its control is hidden.
TEST_F(KeyboardTest, TheRingFollowsShiftTabAMovedControlAndGoesWithAHiddenOne)
{
    auto* pause = pauseAMatch();
    ASSERT_NE(pause, nullptr);
    QTest::keyClick(keyTarget(), Qt::Key_Tab, Qt::ShiftModifier);
    pump();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(FocusRing::shown(), nullptr) << "Shift+Tab shows the ring";
    EXPECT_EQ(FocusRing::shown()->target(), focus);

    focus->move(focus->pos() + QPoint(30, 20));
    pump();
    ASSERT_NE(FocusRing::shown(), nullptr);
    const QRect around(focus->mapTo(window.get(), QPoint(0, 0)), focus->size());
    EXPECT_TRUE(FocusRing::shown()->geometry().contains(around)) << "the ring moved with its control";

    // The ring never stays round bare wood: it goes, or goes with the keyboard to
    // the control Qt moves it on to.
    focus->hide();
    pump();
    if (FocusRing* ring = FocusRing::shown()) {
        EXPECT_NE(ring->target(), focus);
        EXPECT_EQ(ring->target(), QApplication::focusWidget());
        EXPECT_TRUE(ring->target()->isVisible());
    }
}

// A card that opens takes the keyboard at once, and while it is up the screen
// beneath cannot take it back; Return never reaches the covered menu.
TEST_F(KeyboardTest, TheRatingPromptTakesTheKeyboardAtOnce)
{
    showRatingPrompt();
    platform::ServiceCard* card = platform::RatingPrompt::sharedInstance().dialog();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisible());
    EXPECT_TRUE(card->isAncestorOf(QApplication::focusWidget()));
    menu()->btnPlay()->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(card->isAncestorOf(QApplication::focusWidget())) << "the menu cannot take the keyboard";
    press(Qt::Key_Escape);
    EXPECT_EQ(platform::ServiceCard::openCard(), nullptr);
    EXPECT_EQ(top(), menu());
    EXPECT_EQ(QApplication::focusWidget(), menu()->btnPlay());
}

// Ctrl+Q closes the window, the one way out of the game that its close button and
// the quit signals take too; P is nothing where no match is under way.
TEST_F(KeyboardTest, CtrlQClosesTheWindowAndPIsNothingOnTheMenu)
{
    startGame();
    resetAnalytics();
    press(Qt::Key_P);
    EXPECT_EQ(top(), menu());
    EXPECT_TRUE(analyticsHits().filter("event ").isEmpty());

    struct CloseCounter : QObject {
        int closes = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            closes += event->type() == QEvent::Close;
            return false;
        }
    } counter;
    window->installEventFilter(&counter);
    QTest::keyClick(keyTarget(), Qt::Key_Q, Qt::ControlModifier);
    pump();
    window->removeEventFilter(&counter);
    EXPECT_EQ(counter.closes, 1);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
