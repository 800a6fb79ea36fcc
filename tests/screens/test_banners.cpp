/*
 * Checks that each screen's KVBannerView asks its ad banner for a new ad every time the screen
 * comes into view. The unit ID comes from the "ads" config, keyed by controller and device idiom.
 */
#include "ScreensFixture.h"

#include "platform/clients/AdNetwork.h"
#include "platform/storage/Config.h"
#include "services/KVBannerView.h"

namespace {

// Returns the inner AdBannerView of the child named bannerView, or nullptr when the screen has
// none.
platform::AdBannerView* bannerOf(platform::ViewController* screen)
{
    auto* banner = screen->findChild<KVBannerView*>(QStringLiteral("bannerView"));
    return banner ? banner->bannerView() : nullptr;
}

// Every screen asks for its own unit of the idiom each time it has come into view,
// including when it comes back from a screen shown over it.
TEST_F(ScreensTest, EveryScreenRequestsItsOwnBannerOnEachAppearance)
{
    // Each pair of idiom and screen starts a fresh game, so request counts begin at that screen's
    // first appearance.
    for (platform::Idiom idiom : {platform::Idiom::Phone, platform::Idiom::Tablet}) {
        for (const char* id : {"KVPauseViewController", "KVRankingViewController", "KVAboutViewController"}) {
            SCOPED_TRACE(std::string(id) + (idiom == platform::Idiom::Phone ? " phone" : " tablet"));
            platform::ViewController* menu = startGame(idiom);
            platform::AdBannerView* menuBanner = bannerOf(menu);
            ASSERT_NE(menuBanner, nullptr);
            const int menuRequests = menuBanner->requestCount();
            EXPECT_EQ(menuBanner->adUnitID(),
                platform::configValue("ads",
                    idiom == platform::Idiom::Phone ? "KVMainViewController.phone" : "KVMainViewController.tablet"));

            platform::ViewController* screen = mainStoryboard().instantiateViewControllerWithIdentifier(id);
            menu->presentViewController(screen, true);
            platform::AdBannerView* banner = bannerOf(screen);
            ASSERT_NE(banner, nullptr);
            EXPECT_EQ(banner->requestCount(), 1);
            // The key joins the storyboard id and the idiom, for example
            // KVRankingViewController.tablet. The emptiness check stops an empty unit on both
            // sides from passing the equality below.
            const QString unit = platform::configValue(
                "ads", QString::fromLatin1(id) + (idiom == platform::Idiom::Phone ? ".phone" : ".tablet"));
            EXPECT_FALSE(unit.isEmpty());
            EXPECT_EQ(banner->adUnitID(), unit);

            // Something shown over it and closed again: a second request.
            auto* over = new platform::ViewController;
            screen->presentViewController(over, false);
            over->dismissViewControllerAnimated(false);
            QApplication::processEvents();
            EXPECT_EQ(banner->requestCount(), 2);

            screen->dismissViewControllerAnimated(true);
            QApplication::processEvents();
            // Dismissing the screen brings the menu back into view, which costs one more request
            // on the menu's banner.
            EXPECT_EQ(menuBanner->requestCount(), menuRequests + 1);
        }
    }
}

} // namespace
