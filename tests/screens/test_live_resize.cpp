// A player resizes the window whenever they like: while a screen or a card is still
// coming in, and after. Every screen and card is brought up in a live window at the
// game's own animation lengths and the window is dragged through a list of sizes
// each time, so every factor change reaches screens in the middle of their fade.
#include "app/MainStoryboard.h"
#include "platform/clients/GameCenter.h"
#include "platform/clients/GameCenterViewController.h"
#include "platform/clients/RatingPrompt.h"
#include "platform/clients/StoreProductSheet.h"
#include "platform/system/Device.h"
#include "platform/ui/AnimationLengths.h"
#include "platform/ui/Application.h"
#include "platform/ui/ServiceCard.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVRankingViewController.h"
#include "views/KVTableRankingView.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// From a maximised desktop down to the smallest window and up to full screen, each a
// new factor, then back to where it began.
const QSize kSizes[]
    = {{768, 720}, {900, 700}, {1366, 768}, {640, 480}, {320, 480}, {1920, 1080}, {700, 1000}, {768, 1024}, {768, 720}};

class LiveResize : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The game's own lengths: the resizes must land inside the fades.
        ASSERT_GT(platform::animationLengths().transition, 0);
        platform::GameCenterLocalPlayer::localPlayer().cancelSignIn();
    }
    void TearDown() override
    {
        window.reset();
        platform::Device::setWindowSize({});
        platform::Device::setIdiom(platform::Idiom::Tablet);
    }

    KVMainViewController* startGame(platform::Idiom idiom)
    {
        platform::Device::setIdiom(idiom);
        window = std::make_unique<platform::Window>();
        window->resize(768, 720);
        auto* menu = qobject_cast<KVMainViewController*>(mainStoryboard().instantiateInitialViewController());
        window->setRootViewController(menu);
        window->show();
        QApplication::processEvents();
        return menu;
    }
    platform::ViewController* top() const { return window->topViewController(); }

    // Drags the window through every size, each taking effect before the next.
    void resizeThrough()
    {
        for (const QSize& size : kSizes) {
            window->resize(size);
            QApplication::processEvents();
        }
    }

    // Does what brings something up, resizes while it is coming in, and again once
    // every fade and scroll it started has long ended.
    void bringUpAndResize(const char* what, const std::function<void()>& action)
    {
        SCOPED_TRACE(what);
        action();
        QApplication::processEvents();
        resizeThrough();
        const platform::AnimationLengths& lengths = platform::animationLengths();
        QTest::qWait(std::max({lengths.transition, lengths.fade, lengths.scroll, lengths.adLoad}) + 200);
        resizeThrough();
        ASSERT_TRUE(window->isVisible());
    }

    std::unique_ptr<platform::Window> window;
};

void click(QPushButton* button)
{
    ASSERT_NE(button, nullptr);
    button->click();
}

TEST_F(LiveResize, RankingLeaderboardAndItsSignInCard)
{
    KVMainViewController* menu = startGame(platform::Idiom::Tablet);
    bringUpAndResize("menu", [] {});
    bringUpAndResize("ranking", [&] { click(menu->btnRanking()); });
    auto* ranking = qobject_cast<KVRankingViewController*>(top());
    ASSERT_NE(ranking, nullptr);
    EXPECT_NE(ranking->findChild<KVTableRankingView*>(), nullptr);
    bringUpAndResize("leaderboard", [&] { click(ranking->btnGameCenter()); });
    auto* board = qobject_cast<platform::GameCenterViewController*>(top());
    ASSERT_NE(board, nullptr);
    bringUpAndResize("leaderboard's sign-in card", [&] { click(board->signInButton()); });
    ASSERT_NE(platform::ServiceCard::openCard(), nullptr);
    bringUpAndResize("card closed", [&] { platform::ServiceCard::openCard()->close(); });
    bringUpAndResize("back to the ranking", [&] { board->dismissViewControllerAnimated(true); });
}

TEST_F(LiveResize, AMatchItsPauseAndEndScreens)
{
    for (const auto idiom : {platform::Idiom::Tablet, platform::Idiom::Phone}) {
        SCOPED_TRACE(idiom == platform::Idiom::Phone ? "phone" : "tablet");
        KVMainViewController* menu = startGame(idiom);
        bringUpAndResize("game", [&] { click(menu->btnPlay()); });
        auto* game = qobject_cast<KVGameViewController*>(top());
        ASSERT_NE(game, nullptr);
        bringUpAndResize("match", [&] { click(game->btnStart()); });
        bringUpAndResize("pause", [&] { click(game->btnPause()); });
        bringUpAndResize("resumed", [&] { top()->dismissViewControllerAnimated(true); });
        for (const int score : {500, 0}) {
            SCOPED_TRACE(score);
            // A score of 0 never enters the ranking, so no name is asked for.
            bringUpAndResize("end", [&] {
                KVCoreDataManager& store = KVCoreDataManager::shared();
                store.loadAllRecordes();
                store.newClassicoWithScore(score);
                top()->presentViewController(
                    mainStoryboard().instantiateViewControllerWithIdentifier(QStringLiteral("KVEndViewController")),
                    true);
            });
            bringUpAndResize("end dismissed", [&] { top()->dismissViewControllerAnimated(true); });
        }
        window.reset();
    }
}

TEST_F(LiveResize, AboutStoreSheetAndTheCardsOverTheMenu)
{
    platform::Application app;
    KVMainViewController* menu = startGame(platform::Idiom::Tablet);
    app.setWindow(window.get());
    bringUpAndResize("sign-in card", [&] {
        auto* card = new platform::GameCenterSignInView;
        card->presentOver(menu);
    });
    bringUpAndResize("sign-in card closed", [&] { platform::ServiceCard::openCard()->close(); });
    bringUpAndResize("rating card", [] {
        auto& rating = platform::RatingPrompt::sharedInstance();
        rating.setDebug(true);
        rating.appLaunched(true);
        rating.setDebug(false);
    });
    ASSERT_NE(platform::RatingPrompt::sharedInstance().dialog(), nullptr);
    bringUpAndResize("rating card closed", [] { platform::RatingPrompt::sharedInstance().dialog()->close(); });
    bringUpAndResize("about", [&] { click(menu->btnAbout()); });
    auto* about = qobject_cast<KVAboutViewController*>(top());
    ASSERT_NE(about, nullptr);
    bringUpAndResize("store sheet", [&] { click(about->btnMoreApps()); });
    EXPECT_NE(about->findChild<platform::StoreProductSheet*>(), nullptr);
}

} // namespace
