#include "ScreensFixture.h"

#include "app/AppDelegate.h"
#include "platform/clients/AlertCard.h"
#include "platform/clients/CloudBackend.h"
#include "platform/ui/Application.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "views/KVPegaVaretasView.h"

#include <QPushButton>

namespace {

// An alert takes the player's touches; a match in play stops at the pause screen
// rather than losing its seconds under the alert.
class AlertOverAMatch : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        platform::CloudBackend::setSoundPlayer([](const QString&) {});
        auto* menu = qobject_cast<KVMainViewController*>(startGame());
        app.setWindow(window.get());
        app.becomeActive();
        menu->btnPlay()->click();
        game = qobject_cast<KVGameViewController*>(top());
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override
    {
        delete platform::CloudBackend::shared().currentAlert();
        platform::CloudBackend::setSoundPlayer({});
        ScreensTest::TearDown();
    }
    void alert()
    {
        AppDelegate::shared().application_didReceiveRemoteNotification(
            app, QVariantMap{{"aps", QVariantMap{{"alert", "Your sticks miss you"}}}});
        ASSERT_NE(platform::CloudBackend::shared().currentAlert(), nullptr);
    }
    void closeAlert()
    {
        platform::CloudBackend::shared().currentAlert()->buttons().first()->click();
        QApplication::processEvents();
    }
    platform::Application app;
    KVGameViewController* game = nullptr;
};

TEST_F(AlertOverAMatch, AMatchInPlayStopsAtThePauseScreenAndResumesFromIt)
{
    game->btnStart()->click();
    game->onTimer();
    const int seconds = game->TEMPO_RESTANTE();
    resetAnalytics();

    alert();
    auto* pause = qobject_cast<KVPauseViewController*>(top());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->presentingViewController(), game);
    EXPECT_FALSE(game->pegaVaretasGame()->canPlay());
    for (int i = 0; i < 5; ++i)
        game->onTimer();
    EXPECT_EQ(game->TEMPO_RESTANTE(), seconds) << "the clock stands while the alert is up";
    EXPECT_FALSE(analyticsHits().contains("event Game Menu/Pause/")) << "no button was touched";

    // A second alert over the paused match opens no second pause screen.
    closeAlert();
    alert();
    EXPECT_EQ(top(), pause);
    closeAlert();

    pause->resumeButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(top(), game);
    EXPECT_TRUE(game->pegaVaretasGame()->canPlay());
    game->onTimer();
    EXPECT_EQ(game->TEMPO_RESTANTE(), seconds - 1);
}

TEST_F(AlertOverAMatch, NoMatchInPlayNoPause)
{
    // Before the first start the field is not in play: the alert opens over the
    // start panel and nothing else changes.
    alert();
    EXPECT_EQ(top(), game);
    EXPECT_TRUE(game->GAMEOVER());
    closeAlert();
    EXPECT_EQ(top(), game);
}

} // namespace
