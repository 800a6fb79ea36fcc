/*
 * Tests the pause screen through the real screens: each test drives the main menu to a match,
 * pauses it, and checks where control lands, what the game screen's flags and clock show, and how
 * many menu clicks sounded. PauseTest::pauseAMatch builds that state and stores the three screens
 * in fields the test bodies read; each call starts over from startGame. Clicks are measured by
 * clicksSince against a playCounter snapshot taken just before the input. Touches go in through
 * pressOn, clicked buttons, or touchesBegan_withEvent.
 */
#include "ScreensFixture.h"

#include "platform/ui/AnimationLengths.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "services/KVBannerView.h"
#include "services/KVSoundManager.h"
#include "views/KVPegaVaretasView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Counts the menu-pool sounds played since the snapshot `before`. Adding kPlayersPerPool before
// the modulo keeps the result non-negative once the counter has wrapped back to a low slot. So a
// count of kPlayersPerPool or more reads as a smaller one, and the tests only expect up to 4.
int clicksSince(int before)
{
    const int now = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Menu);
    return (now - before + KVSoundManager::kPlayersPerPool) % KVSoundManager::kPlayersPerPool;
}

// Sends only a press, with no release, at the widget's centre and straight to that widget. Touch
// handling on the pause screen starts on the press.
void pressOn(QWidget* widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(
        QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// The three pointers are set only by pauseAMatch and stay null until it runs.
class PauseTest : public ScreensTest {
protected:
    // Main menu, Play, Start, Pause: the pause screen over a running match.
    void pauseAMatch(bool started = true)
    {
        menu = qobject_cast<KVMainViewController*>(startGame());
        menu->btnPlay()->click();
        game = qobject_cast<KVGameViewController*>(top());
        ASSERT_NE(game, nullptr);
        if (started) {
            game->btnStart()->click();
            // Two ticks take the clock below 120, so a resume can be told from a restart, which
            // puts 120 back.
            game->onTimer();
            game->onTimer();
        }
        game->btnPause()->click();
        pause = qobject_cast<KVPauseViewController*>(top());
        ASSERT_NE(pause, nullptr);
        ASSERT_EQ(pause->presentingViewController(), game);
        ASSERT_FALSE(game->pegaVaretasGame()->canPlay());
    }
    KVMainViewController* menu = nullptr;
    KVGameViewController* game = nullptr;
    KVPauseViewController* pause = nullptr;
};

TEST_F(PauseTest, CaptionsAreSetWhenItAppears)
{
    pauseAMatch();
    EXPECT_EQ(pause->lblMenu()->text(), QStringLiteral("Menu"));
    EXPECT_EQ(pause->lblRestart()->text(), QStringLiteral("Restart"));
    EXPECT_EQ(pause->lblSound()->text(), QStringLiteral("Sound"));
}

// Each way out closes the pause screen with one click of its own and the game screen
// acts on exactly the flag that was set.
TEST_F(PauseTest, EachChoiceSetsItsFlagOnTheGameScreenAndCloses)
{
    enum class Outcome { Resumed, Restarted, BackToMenu };
    const struct {
        const char* name;
        std::function<void(KVPauseViewController*)> choose;
        Outcome outcome;
    } choices[] = {
        {"resume button", [](KVPauseViewController* p) { p->resumeButton()->click(); }, Outcome::Resumed},
        {"background", [](KVPauseViewController* p) { pressOn(p); }, Outcome::Resumed},
        {"caption over the table", [](KVPauseViewController* p) { pressOn(p->lblRestart()); }, Outcome::Resumed},
        {"restart", [](KVPauseViewController* p) { p->restartButton()->click(); }, Outcome::Restarted},
        {"menu", [](KVPauseViewController* p) { p->menuButton()->click(); }, Outcome::BackToMenu},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.name);
        pauseAMatch();
        // Each pass pauses a fresh match, so the clock and flags from the last choice carry
        // nothing over.
        const int timeBefore = game->TEMPO_RESTANTE();
        ASSERT_LT(timeBefore, 120);
        const int clicks = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Menu);
        choice.choose(pause);
        // The flags are read only after the events are processed, once the game screen has had its
        // turn to act on them.
        QApplication::processEvents();
        EXPECT_FALSE(game->RETURN_TO_MENU() || game->RETURN_TO_REFRESH() || game->RETURN_TO_CONTINUE())
            << "the game screen acts on its flag and clears it";
        switch (choice.outcome) {
        case Outcome::Resumed:
            EXPECT_EQ(top(), game);
            EXPECT_TRUE(game->pegaVaretasGame()->canPlay());
            EXPECT_EQ(game->TEMPO_RESTANTE(), timeBefore);
            EXPECT_EQ(clicksSince(clicks), 2) << "the pause screen's click and the game screen's";
            break;
        case Outcome::Restarted:
            EXPECT_EQ(top(), game);
            EXPECT_EQ(game->TEMPO_RESTANTE(), 120);
            EXPECT_EQ(clicksSince(clicks), 1);
            break;
        case Outcome::BackToMenu:
            EXPECT_EQ(top(), menu);
            EXPECT_FALSE(game->timer() && game->timer()->isActive());
            EXPECT_EQ(clicksSince(clicks), 1);
            break;
        }
    }
}

TEST_F(PauseTest, ManyTouchesOnTheBackgroundResumeOnceAndTouchesOnControlsAreTheirs)
{
    pauseAMatch();
    const int clicks = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Menu);
    // The banner and the buttons keep their touches: the pause screen stays.
    pressOn(pause->bannerView());
    pressOn(pause->restartButton());
    pressOn(pause->menuButton());
    QApplication::processEvents();
    EXPECT_EQ(top(), pause);
    EXPECT_EQ(clicksSince(clicks), 0);

    // One touch set holds a button touch and three background touches. It resumes once: two
    // clicks, as a single resume makes, not one per touch.
    pause->touchesBegan_withEvent({pause->restartButton(), pause, pause, pause});
    QApplication::processEvents();
    EXPECT_EQ(top(), game);
    EXPECT_TRUE(game->pegaVaretasGame()->canPlay());
    EXPECT_EQ(clicksSince(clicks), 2);
}

// A second quick click lands while the pause screen is still fading out: the
// choice is made once, as a second tap during a screen change is on the phone.
TEST_F(PauseTest, ASecondClickWhileThePauseScreenFadesOutIsIgnored)
{
    pauseAMatch();
    // A fade far too long to end by itself: the test ends it, after the clicks.
    platform::animationLengths().transition = 60000;
    resetAnalytics();
    const int clicks = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Menu);
    // The QPointer turns null if the screen is deleted, so the ASSERT below shows the screen still
    // exists while it fades.
    QPointer<KVPauseViewController> fading(pause);
    pressOn(pause);
    pressOn(pause);
    QTest::mouseClick(pause->menuButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(fading);
    // Exactly one fade must be running; a second one would mean a later click started a second
    // transition.
    const auto fades = fading->findChildren<QPropertyAnimation*>();
    ASSERT_EQ(fades.size(), 1);
    // Jumping the fade to its end finishes the transition at once, with no wait on the 60 s
    // length.
    fades.first()->setCurrentTime(fades.first()->duration());
    QApplication::processEvents();
    EXPECT_EQ(top(), game);
    // Only the first background press is logged; the second press and the Menu click leave no
    // event.
    EXPECT_EQ(analyticsHits(), (QStringList{"event Pause Menu/Pause/Background", "screen Game Screen"}));
    EXPECT_EQ(clicksSince(clicks), 2) << "the pause screen's click and the game screen's";
    EXPECT_FALSE(game->RETURN_TO_MENU());
    EXPECT_TRUE(game->pegaVaretasGame()->canPlay());
}

TEST_F(PauseTest, ResumingBeforeTheFirstStartLeavesTheFieldStillAndRestartStartsAMatch)
{
    // With no Start, no match runs; resuming keeps the game over and the field still.
    pauseAMatch(false);
    pause->resumeButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(top(), game);
    EXPECT_FALSE(game->pegaVaretasGame()->canPlay());
    EXPECT_TRUE(game->GAMEOVER());

    // The second pause comes from the same game screen, so its Restart must start the match that
    // never began.
    game->btnPause()->click();
    auto* second = qobject_cast<KVPauseViewController*>(top());
    ASSERT_NE(second, nullptr);
    second->restartButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(game->GAMEOVER());
    EXPECT_TRUE(game->pegaVaretasGame()->canPlay());
}

TEST_F(PauseTest, OverAnyOtherScreenTheChoicesClickButSetNothingAndStay)
{
    platform::ViewController* first = startGame();
    // Presented over the first screen rather than a game screen, the pause screen has no game to
    // act on. All four inputs sound a click (four in all), but it stays on top.
    auto* lone = qobject_cast<KVPauseViewController*>(
        mainStoryboard().instantiateViewControllerWithIdentifier(QStringLiteral("KVPauseViewController")));
    first->presentViewController(lone, false);
    const int clicks = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Menu);
    lone->resumeButton()->click();
    lone->restartButton()->click();
    lone->menuButton()->click();
    pressOn(lone);
    QApplication::processEvents();
    EXPECT_EQ(top(), lone);
    EXPECT_EQ(clicksSince(clicks), 4);
}

} // namespace
