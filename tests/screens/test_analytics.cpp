/*
 * Drives the game's screens through their real buttons and checks two side effects of each touch:
 * the analytics hits the fixture records, read as strings like "screen Main Screen" or "event Main
 * Menu/Play/", and the plays counted on the menu sound pool. Each check clears the hits with
 * resetAnalytics, notes the click counter, touches something, pumps events and compares what
 * arrived. Screens are reached from startGame's menu or instantiated from the main storyboard and
 * presented directly. Presenting and dismissing a blank ViewController over a screen makes it come
 * back into view.
 */
#include "ScreensFixture.h"

#include "platform/clients/AdNetwork.h"
#include "platform/clients/GameCenter.h"
#include "platform/clients/StoreProductSheet.h"
#include "platform/system/ServiceCalls.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVEndViewController.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "screens/KVRankingViewController.h"
#include "services/KVGameKitManager.h"
#include "services/KVInterstitialManager.h"
#include "services/KVSoundManager.h"

#include <QPushButton>

namespace {

// Counts the menu sounds played since `before`. The counter wraps at kPlayersPerPool, so the
// difference is taken modulo it: with a pool of 4, before 3 and now 1 give (1 - 3 + 4) % 4 = 2. A
// run of kPlayersPerPool plays reads as 0, so each check spans only a few touches.
int clicksSince(int before)
{
    const int now = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Menu);
    return (now - before + KVSoundManager::kPlayersPerPool) % KVSoundManager::kPlayersPerPool;
}

// Returns the raw counter to hand to clicksSince later; it is a position in the wrapping pool, not
// a running total.
int menuClicks()
{
    return KVSoundManager::shared().playCounter(KVSoundManager::Pool::Menu);
}

// Runs several rounds of event processing, so work posted while an earlier event was handled also
// runs before the checks.
void pump()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Returns the first visible store sheet under the About screen, or nullptr. A sheet that was
// closed but is still a child is skipped, which lets the loop below tell a closed sheet from an
// open one.
platform::StoreProductSheet* shownSheet(QWidget* about)
{
    for (auto* sheet : about->findChildren<platform::StoreProductSheet*>())
        if (sheet->isVisible())
            return sheet;
    return nullptr;
}

TEST_F(ScreensTest, MainMenuSendsItsScreenOnEveryAppearanceAndOneEventPerButton)
{
    auto* menu = qobject_cast<KVMainViewController*>(startGame());
    EXPECT_EQ(analyticsHits(), QStringList{"screen Main Screen"});
    const struct {
        QPushButton* button;
        const char* event;
    } buttons[] = {
        {menu->btnRanking(), "event Main Menu/Ranking/"},
        {menu->btnAbout(), "event Main Menu/About/"},
        {menu->btnPlay(), "event Main Menu/Play/"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.event);
        resetAnalytics();
        const int clicks = menuClicks();
        b.button->click();
        pump();
        ASSERT_NE(top(), menu);
        // value(0) yields an empty string when nothing was sent, so a missing event fails the
        // comparison instead of crashing.
        EXPECT_EQ(analyticsHits().value(0), QString::fromLatin1(b.event));
        EXPECT_EQ(clicksSince(clicks), 1);
        // The screen over the menu closes (the game screen by its pause screen's Menu).
        platform::ViewController* over = top();
        // With RETURN_TO_MENU set, a blank controller shown and closed over the game screen makes
        // it come back into view, and the test expects that to take it back to the menu.
        if (auto* game = qobject_cast<KVGameViewController*>(over)) {
            game->setRETURN_TO_MENU(true);
            auto* blank = new platform::ViewController;
            game->presentViewController(blank, false);
            blank->dismissViewControllerAnimated(false);
        } else {
            over->dismissViewControllerAnimated(false);
        }
        pump();
        EXPECT_EQ(top(), menu);
        ASSERT_FALSE(analyticsHits().isEmpty());
        // The menu sends its screen again on coming back, after whatever the closed screen sent.
        EXPECT_EQ(analyticsHits().last(), QStringLiteral("screen Main Screen"));
    }
}

// The About screen's buttons in their order: each sends one "About Menu" event and
// clicks once; More Apps' sheet sends its screen once it is up; closing it sends
// nothing; only Back leaves.
TEST_F(ScreensTest, AboutScreenSendsOneEventPerTouchAndTheStoreSheetOnceItIsUp)
{
    UrlCatcher urls;
    auto* menu = qobject_cast<KVMainViewController*>(startGame());
    menu->btnAbout()->click();
    pump();
    auto* about = qobject_cast<KVAboutViewController*>(top());
    ASSERT_NE(about, nullptr);
    resetAnalytics();
    platform::clearServiceCalls();
    const int clicks = menuClicks();

    about->btnRate()->click();
    // Rate opens no URL; it goes out as a recorded service call.
    EXPECT_TRUE(platform::serviceCalls().contains(QStringLiteral("rating:rateApp")));
    // Two touches on More Apps show that a second sheet sends its screen hit again and that each
    // Done only hides the sheet.
    for (int touch = 0; touch < 2; ++touch) {
        about->btnMoreApps()->click();
        pump();
        platform::StoreProductSheet* sheet = shownSheet(about);
        ASSERT_NE(sheet, nullptr);
        const int before = int(analyticsHits().size());
        sheet->doneButton()->click();
        pump();
        EXPECT_EQ(analyticsHits().size(), before) << "closing the sheet sends nothing";
        EXPECT_EQ(shownSheet(about), nullptr);
    }
    // Counts Rate and the two More Apps touches; the About buttons below come after this check.
    EXPECT_EQ(clicksSince(clicks), 3);
    about->btnAboutKelvor()->click();
    about->btnAboutOstravela()->click();
    EXPECT_EQ(top(), about);
    EXPECT_EQ(analyticsHits(),
        (QStringList{"event About Menu/Rate/", "event About Menu/More Apps/", "screen More Apps Screen",
            "event About Menu/More Apps/", "screen More Apps Screen", "event About Menu/About Kelvor/",
            "event About Menu/About Ostravela/"}));
    // Exactly two URLs are opened over all these touches.
    EXPECT_EQ(urls.opened.size(), 2);

    resetAnalytics();
    about->btnBack()->click();
    pump();
    EXPECT_EQ(top(), menu);
    EXPECT_EQ(analyticsHits(), (QStringList{"event About Menu/Menu/", "screen Main Screen"}));
}

TEST_F(ScreensTest, AboutAndRankingSendTheirScreenEachTimeTheyAreAboutToAppear)
{
    for (const char* id : {"KVAboutViewController", "KVRankingViewController"}) {
        SCOPED_TRACE(id);
        platform::ViewController* menu = startGame();
        platform::ViewController* screen = mainStoryboard().instantiateViewControllerWithIdentifier(id);
        resetAnalytics();
        menu->presentViewController(screen, true);
        auto* over = new platform::ViewController;
        screen->presentViewController(over, false);
        over->dismissViewControllerAnimated(false);
        pump();
        const QString name = QString::fromLatin1(id) == QLatin1String("KVAboutViewController")
            ? QStringLiteral("screen About Screen")
            : QStringLiteral("screen Ranking Screen");
        // One hit comes when the screen is presented and a second when the blank controller over
        // it closes.
        EXPECT_EQ(analyticsHits(), (QStringList{name, name}));
    }
}

TEST_F(ScreensTest, RankingGameCenterBeforeAnySignInSendsItsEventClicksAndOpensTheLeaderboard)
{
    auto* menu = qobject_cast<KVMainViewController*>(startGame());
    // The button is checked with nobody signed in, so the leaderboard must open even without
    // authentication.
    ASSERT_FALSE(platform::GameCenterLocalPlayer::localPlayer().isAuthenticated());
    menu->btnRanking()->click();
    pump();
    auto* ranking = qobject_cast<KVRankingViewController*>(top());
    ASSERT_NE(ranking, nullptr);
    resetAnalytics();
    const int clicks = menuClicks();
    ranking->btnGameCenter()->click();
    pump();
    EXPECT_EQ(analyticsHits(), QStringList{"event Ranking Menu/Game Center/"});
    EXPECT_EQ(clicksSince(clicks), 1);
    auto* leaderboard = qobject_cast<platform::GameCenterViewController*>(top());
    ASSERT_NE(leaderboard, nullptr);
    // Closes the leaderboard through the manager's finish callback before Back is touched.
    KVGameKitManager::shared().gameCenterViewControllerDidFinish(leaderboard);
    pump();
    resetAnalytics();
    ranking->btnBack()->click();
    pump();
    EXPECT_EQ(analyticsHits(), (QStringList{"event Ranking Menu/Menu/", "screen Main Screen"}));
}

TEST_F(ScreensTest, PauseSendsOneEventPerChoiceLabelledByHowTheMatchWasResumed)
{
    const struct {
        const char* name;
        void (*choose)(KVPauseViewController*);
        const char* event;
    } choices[] = {
        {"icon", [](KVPauseViewController* p) { p->resumeButton()->click(); }, "event Pause Menu/Pause/Icon"},
        {"background, many fingers",
            [](KVPauseViewController* p) {
                // Three touches in one event stand for several fingers on the background; the hit
                // must still be labelled Background and sent once.
                p->touchesBegan_withEvent({p, p, p});
            },
            "event Pause Menu/Pause/Background"},
        {"restart", [](KVPauseViewController* p) { p->restartButton()->click(); }, "event Pause Menu/Restart/"},
        {"menu", [](KVPauseViewController* p) { p->menuButton()->click(); }, "event Pause Menu/Menu/"},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.name);
        auto* menu = qobject_cast<KVMainViewController*>(startGame());
        menu->btnPlay()->click();
        auto* game = qobject_cast<KVGameViewController*>(top());
        ASSERT_NE(game, nullptr);
        game->btnPause()->click();
        auto* pause = qobject_cast<KVPauseViewController*>(top());
        ASSERT_NE(pause, nullptr);
        ASSERT_FALSE(analyticsHits().isEmpty());
        EXPECT_EQ(analyticsHits().last(), QStringLiteral("screen Pause Screen"));
        resetAnalytics();
        choice.choose(pause);
        pump();
        ASSERT_FALSE(analyticsHits().isEmpty());
        EXPECT_EQ(analyticsHits().first(), QString::fromLatin1(choice.event));
        // The count catches a choice that reports itself twice, which first() alone would miss.
        EXPECT_EQ(analyticsHits().count(QString::fromLatin1(choice.event)), 1);
    }
}

TEST_F(ScreensTest, EndScreenSendsItsScreenOnlyOnItsFirstAppearance)
{
    auto* menu = qobject_cast<KVMainViewController*>(startGame());
    menu->btnPlay()->click();
    auto* game = qobject_cast<KVGameViewController*>(top());
    ASSERT_NE(game, nullptr);
    KVCoreDataManager::shared().newClassicoWithScore(0);
    resetAnalytics();
    game->presentViewController(
        mainStoryboard().instantiateViewControllerWithIdentifier(QStringLiteral("KVEndViewController")), true);
    auto* end = qobject_cast<KVEndViewController*>(top());
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(analyticsHits(), QStringList{"screen End Screen"});

    // An advertisement arrives, is shown over the end screen and closes.
    KVInterstitialManager::shared().setHasAvailableAds(false);
    // Called with no controller while ads are marked unavailable; the test then requires an ad to
    // be available once events have run.
    KVInterstitialManager::shared().tryPresenteInterstitialsInViewController(nullptr);
    pump();
    ASSERT_TRUE(KVInterstitialManager::shared().hasAvailableAds());
    resetAnalytics();
    // This Restart shows the ad instead of restarting. It sends no End Menu event, and closing the
    // ad sends no second End Screen hit.
    end->btnRestart()->click();
    pump();
    platform::ViewController* ad = top();
    ASSERT_NE(ad, end);
    ad->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    pump();
    EXPECT_EQ(top(), end);
    EXPECT_FALSE(analyticsHits().contains(QStringLiteral("screen End Screen")));
    EXPECT_FALSE(analyticsHits().contains(QStringLiteral("event End Menu/Restart/")));

    resetAnalytics();
    // Only a Restart with no ad pending returns to the game and sends the event.
    end->btnRestart()->click();
    pump();
    EXPECT_EQ(top(), game);
    EXPECT_EQ(analyticsHits().value(0), QStringLiteral("event End Menu/Restart/"));
}

} // namespace
