/*
 * Checks that the sound button, the banner and the interstitial each send exactly one analytics
 * event with their own category and action. The fixture resets the shared AnalyticsClient around
 * every test, starts tracking and shows a window whose root screen hosts the widgets under test.
 * Each case deletes the hits file, performs one touch and reads back what dispatchedHits finds.
 */
#include "AddressCatcher.h"
#include "platform/clients/AdNetwork.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "services/KVBannerView.h"
#include "services/KVGoogleAnalytics.h"
#include "services/KVInterstitialManager.h"
#include "services/KVSoundButton.h"
#include "services/KVSoundManager.h"
#include "support/AnalyticsHits.h"
#include "support/InstantAnimations.h"
#include "support/ScopedDataFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using platform::AnalyticsClient;

namespace {

// The sound button and the advertisements send their events with words of their
// own; each is touched as the player would and the hit that goes out is read back.
class AnalyticsSenders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting before the tracking id is set keeps hits or state from an earlier test out of
        // this one; TearDown repeats the reset for the next test.
        AnalyticsClient::sharedInstance().resetForTesting();
        KVGoogleAnalytics::ga_inicializeWithTrackingId("UA-00000000-1");
        window.resize(768, 1024);
        screen = new platform::ViewController;
        window.setRootViewController(screen);
        window.show();
    }
    void TearDown() override { AnalyticsClient::sharedInstance().resetForTesting(); }

    // Advertisement loads answer on a later turn of the event loop.
    static void pump()
    {
        // A fixed five rounds give events posted while earlier ones are handled their turn,
        // without waiting on any condition.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Members are built in declaration order, so this exists before the window and outlives it.
    const InstantAnimations instant;
    ScopedDataFolder folder;
    AddressCatcher catcher;
    platform::Window window;
    platform::ViewController* screen = nullptr;
};

TEST_F(AnalyticsSenders, SoundButtonBannerAndInterstitialSendTheirWords)
{
    // The sound clicks change the shared manager's stored setting, so it is put back at the end.
    const bool soundWas = KVSoundManager::shared().getSoundStatus();
    KVSoundButton button(screen);
    button.resize(44, 44);
    button.show();

    KVBannerView banner(screen);
    // Matching the inner banner view's size lets the click at (10, 10) land on it.
    banner.resize(banner.bannerView()->size());
    banner.show();
    banner.requestBanner_target(KVBannerView::adUnitForScreen("KVEndViewController"), screen);

    KVInterstitialManager interstitials;
    // No ad is loaded yet, so this first attempt must fail; after pump an ad must be available for
    // the "interstitial shown" case.
    ASSERT_FALSE(interstitials.tryPresenteInterstitialsInViewController(screen));
    pump();
    ASSERT_TRUE(interstitials.hasAvailableAds());

    struct Case {
        const char* touch;
        std::function<void()> act;
        const char* category;
        const char* action;
    };
    // Order matters: "interstitial touched" clicks the screen that the case before it presented.
    // The tag picks what the button shows: tag 1 sends "Turned Off", tag 0 sends "Turned On".
    const Case cases[] = {
        {"sound button showing on",
            [&] {
                button.setTag(1);
                QTest::mouseClick(&button, Qt::LeftButton);
            },
            "Sound", "Turned Off"},
        {"sound button showing off",
            [&] {
                button.setTag(0);
                QTest::mouseClick(&button, Qt::LeftButton);
            },
            "Sound", "Turned On"},
        {"banner", [&] { QTest::mouseClick(banner.bannerView(), Qt::LeftButton, {}, QPoint(10, 10)); }, "Ads",
            "Touched Banner"},
        {"interstitial shown", [&] { interstitials.tryPresenteInterstitialsInViewController(screen); }, "Ads",
            "Presenting Interstitials"},
        {"interstitial touched", [&] { QTest::mouseClick(interstitials.interstitial()->screen(), Qt::LeftButton); },
            "Ads", "Touched Interstitials"},
    };
    for (const Case& c : cases) {
        // Without this, the previous case's hit would still be read and the count would be 2.
        QFile::remove(AnalyticsClient::hitsFile());
        c.act();
        const QList<QJsonObject> hits = dispatchedHits();
        ASSERT_EQ(hits.size(), 1) << c.touch;
        EXPECT_EQ(hits[0].value("hitType").toString(), "event") << c.touch;
        EXPECT_EQ(hits[0].value("category").toString(), c.category) << c.touch;
        EXPECT_EQ(hits[0].value("action").toString(), c.action) << c.touch;
        // The label key must be present but empty, while the value key must be absent altogether.
        EXPECT_TRUE(hits[0].contains("label")) << c.touch;
        EXPECT_EQ(hits[0].value("label").toString(), "") << c.touch;
        EXPECT_FALSE(hits[0].contains("value")) << c.touch;
    }
    // Only the two advertisement touches open a page; the sound clicks open none.
    EXPECT_EQ(catcher.opened.size(), 2); // the banner's and the interstitial's page
    KVSoundManager::shared().saveSoundStatus(soundWas);
}

} // namespace
