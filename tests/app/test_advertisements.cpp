/*
 * Checks the game's advertising through the platform's ad clients: when Restart shows an
 * interstitial (KVInterstitialManager), how the banner view sizes, requests and paints house ads,
 * which unit each screen uses, and where touches lead. Each fixture test builds a 768x1024 window
 * with a root screen that interstitials are presented over. Loads complete only when the event
 * loop turns, so tests call pump() between a request and its checks. Touches are sent as mouse
 * releases, and the pages they open are recorded by AddressCatcher. Idiom and window size are
 * process-wide Device state, put back to Tablet and full size after tests that change them.
 */
#include "AddressCatcher.h"
#include "platform/clients/AdNetwork.h"
#include "platform/clients/AnalyticsClient.h"
#include "platform/storage/Config.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "services/GameHouseAds.h"
#include "services/KVBannerView.h"
#include "services/KVGoogleAnalytics.h"
#include "services/KVInterstitialManager.h"
#include "support/InstantAnimations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Loads answer on the next turn of the event loop.
void pump()
{
    // Five rounds of processEvents rather than one give a load started before the call time to
    // deliver its answer before the checks that follow.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Counts every received interstitial, so a test can tell whether a dropped load ever answered.
class CountingManager : public KVInterstitialManager {
public:
    int received = 0;
    void interstitialDidReceiveAd(platform::AdInterstitial* ad) override
    {
        ++received;
        // The base handler still runs, so counting changes nothing the other checks see.
        KVInterstitialManager::interstitialDidReceiveAd(ad);
    }
};

class Advertisements : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The end screen is the root, so a presented interstitial is the window's top screen until
        // it is closed.
        window.resize(768, 1024);
        endScreen = new platform::ViewController;
        window.setRootViewController(endScreen);
    }
    // Some tests switch the idiom; each test ends on Tablet so the next starts from the same
    // idiom.
    void TearDown() override { platform::Device::setIdiom(platform::Idiom::Tablet); }

    // Declared first, so it is built before and destroyed after the window and every screen the
    // test makes.
    const InstantAnimations instant;
    platform::Window window;
    platform::ViewController* endScreen = nullptr;
};

TEST_F(Advertisements, RestartShowsAnInterstitialOnlyWhenOneHasArrivedSinceTheLastRestart)
{
    CountingManager manager;
    // The first Restart of a process never shows one: it starts the first load.
    EXPECT_FALSE(manager.tryPresenteInterstitialsInViewController(endScreen));
    // The first call leaves an interstitial held, requested with three test devices, but not ready
    // until the loop turns.
    ASSERT_TRUE(manager.interstitial());
    EXPECT_EQ(manager.interstitial()->lastRequest().testDevices.size(), 3);
    EXPECT_FALSE(manager.hasAvailableAds());
    // After pump the load has answered, so the next Restart has one to show.
    pump();
    EXPECT_TRUE(manager.hasAvailableAds());

    // Received: the next Restart shows it over the end screen.
    EXPECT_TRUE(manager.tryPresenteInterstitialsInViewController(endScreen));
    // Showing uses it up: hasAvailableAds stays false until a new one arrives.
    EXPECT_FALSE(manager.hasAvailableAds());
    platform::ViewController* shown = window.topViewController();
    ASSERT_NE(shown, endScreen);
    EXPECT_EQ(shown, manager.interstitial()->screen());
    // Closing goes through the screen's closeButton; after the loop turns, the end screen is on
    // top again.
    auto* close = shown->findChild<QPushButton*>("closeButton");
    ASSERT_TRUE(close);
    close->click();
    pump();
    EXPECT_EQ(window.topViewController(), endScreen);

    // Dismissed, not touched: the Restart after that loads a new one.
    QPointer<platform::AdInterstitial> presented = manager.interstitial();
    // The next Restart replaces the used interstitial and deletes it, which turns the QPointer
    // null. The replacement has not answered yet, so received is still 1, from the first load.
    EXPECT_FALSE(manager.tryPresenteInterstitialsInViewController(endScreen));
    EXPECT_TRUE(presented.isNull()) << "replaced by a new interstitial";
    ASSERT_TRUE(manager.interstitial());
    EXPECT_FALSE(manager.interstitial()->hasBeenUsed());
    EXPECT_EQ(manager.received, 1);
}

TEST_F(Advertisements, TwoRestartsBeforeALoadArrivesDropTheFirstLoad)
{
    CountingManager manager;
    // Two Restarts in a row: the second replaces the first interstitial before its load has
    // answered.
    EXPECT_FALSE(manager.tryPresenteInterstitialsInViewController(endScreen));
    QPointer<platform::AdInterstitial> first = manager.interstitial();
    EXPECT_FALSE(manager.tryPresenteInterstitialsInViewController(endScreen));
    EXPECT_TRUE(first.isNull()) << "the first load is dropped";
    EXPECT_TRUE(manager.interstitial());
    // Only one answer arrives after pump, from the replacement; the deleted one never reports, and
    // the replacement can be shown.
    pump();
    EXPECT_EQ(manager.received, 1) << "the dropped load never answers";
    EXPECT_TRUE(manager.hasAvailableAds());
    EXPECT_TRUE(manager.tryPresenteInterstitialsInViewController(endScreen));
}

TEST_F(Advertisements, AFailedLoadIsLoggedOnceAndTheNextRestartLoadsAgain)
{
    QStringList lines;
    // The sink collects every log line; it is cleared right after the failure so later logging
    // does not reach the list.
    platform::setLogSink([&](const QString& line) { lines.append(line); });
    KVInterstitialManager manager;
    EXPECT_FALSE(manager.tryPresenteInterstitialsInViewController(endScreen));
    QPointer<platform::AdInterstitial> failing = manager.interstitial();
    // The failure is delivered directly, as the network would report it, with code 2.
    manager.interstitial_didFailToReceiveAdWithError(failing, platform::AdError{2, "No fill"});
    platform::setLogSink({});
    EXPECT_EQ(lines, QStringList{"KVInterstitialManager::interstitial_didFailToReceiveAdWithError erro: No fill"});
    EXPECT_FALSE(manager.hasAvailableAds());
    // A failure keeps the interstitial held but not available; only the next Restart drops it and
    // starts a new load.
    EXPECT_EQ(manager.interstitial(), failing) << "the failed interstitial stays held";
    EXPECT_FALSE(manager.tryPresenteInterstitialsInViewController(endScreen));
    EXPECT_TRUE(failing.isNull());
    EXPECT_TRUE(manager.interstitial());
}

TEST_F(Advertisements, TheBannerHasTheIdiomsSizeAndStaysCentred)
{
    struct Case {
        platform::Idiom idiom;
        QSize banner;
    };
    // Tablet example: in a 900x130 view the 728x90 banner sits at (86, 20), so both centres are
    // (449, 64). After the resize to 1000x200 it stays 728x90 and moves so the centres still
    // match.
    for (const Case& c : {Case{platform::Idiom::Phone, {320, 50}}, Case{platform::Idiom::Tablet, {728, 90}}}) {
        platform::Device::setIdiom(c.idiom);
        KVBannerView view;
        view.resize(900, 130);
        view.show();
        EXPECT_EQ(view.bannerView()->size(), c.banner);
        EXPECT_EQ(view.bannerView()->geometry().center(), view.rect().center());
        view.resize(1000, 200);
        EXPECT_EQ(view.bannerView()->size(), c.banner) << "the banner keeps its size";
        EXPECT_EQ(view.bannerView()->geometry().center(), view.rect().center());
        // The view paints no background of its own.
        EXPECT_FALSE(view.autoFillBackground());
    }
}

TEST_F(Advertisements, EveryRequestLoadsAFreshBannerWithTheTestDevices)
{
    KVBannerView view;
    // adUnitForScreen maps a screen's class name to its unit for the current idiom.
    const QString unit = KVBannerView::adUnitForScreen("KVMainViewController");
    view.requestBanner_target(unit, endScreen);
    pump();
    // The index of the house ad shown must be 0 or more once the load has answered.
    const int firstAd = view.bannerView()->shownAd();
    EXPECT_GE(firstAd, 0);
    view.requestBanner_target(unit, endScreen);
    pump();
    // Two requests make two loads, and the second shows a different house ad. Each request carries
    // the three test devices and keeps the unit and screen it was made for.
    EXPECT_EQ(view.bannerView()->requestCount(), 2);
    EXPECT_NE(view.bannerView()->shownAd(), firstAd);
    EXPECT_EQ(view.bannerView()->lastRequest().testDevices.size(), 3);
    EXPECT_EQ(view.bannerView()->adUnitID(), unit);
    EXPECT_EQ(view.bannerView()->rootViewController(), endScreen);
}

TEST(HouseAds, TextsStateTheRulesOfTheGame)
{
    const struct {
        const char* headline;
        const char* tagline;
    } expected[] = {
        {"Mirrel \u2014 pick-up sticks", "71 sticks, 120 seconds. How many can you take?"},
        {"Steady hands win", "Take a stick only when nothing lies across it."},
        {"Beat your best", "Every clear board brings 45 more seconds."},
        {"Black is worth 100", "Red 70, blue 50, green 30, yellow 10."},
    };
    const std::vector<HouseAdText>& texts = houseAdTexts();
    // The list must hold exactly these four texts, in this order; decoding from UTF-8 keeps the em
    // dash in the first headline.
    ASSERT_EQ(texts.size(), std::size(expected));
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].headline, QString::fromUtf8(expected[i].headline)) << i;
        EXPECT_EQ(texts[i].tagline, QString::fromUtf8(expected[i].tagline)) << i;
    }
}

// A banner's second line is never cut, nor smaller than the desktop's small font,
// on a phone or a tablet, in a full-size window or one shrunk to 640x480.
TEST(HouseAds, BannerLinesAreWholeAndReadable)
{
    // Four cases: phone and tablet, each in a window of the default size (a null QSize) and in one
    // of 640x480.
    for (const platform::Idiom idiom : {platform::Idiom::Phone, platform::Idiom::Tablet}) {
        for (const QSize window : {QSize(), QSize(640, 480)}) {
            platform::Device::setIdiom(idiom);
            platform::Device::setWindowSize(window);
            const QSize size = platform::Device::bannerSize();
            // The banner box is the idiom's banner size brought to the window's scale factor.
            const QRectF banner(0, 0, platform::Device::scaled(size.width()), platform::Device::scaled(size.height()));
            for (int ad = 0; ad < static_cast<int>(houseAdTexts().size()); ++ad) {
                SCOPED_TRACE(testing::Message()
                    << "phone " << (idiom == platform::Idiom::Phone) << ", window " << window.width() << ", ad " << ad);
                const BannerLine line = bannerTagline(banner, ad);
                const HouseAdText text = houseAdTexts()[static_cast<size_t>(ad)];
                // bannerTagline may fall back to the short tagline. Either one must fit its box
                // whole, at a font no smaller than the small text size, with the box inside the
                // banner.
                EXPECT_TRUE(line.text == text.tagline || line.text == text.shortTagline);
                EXPECT_GE(line.font.pixelSize(), platform::Device::smallTextPixels());
                EXPECT_LE(QFontMetricsF(line.font).horizontalAdvance(line.text), line.box.width());
                EXPECT_TRUE(banner.contains(line.box));
            }
        }
    }
    // A plain TEST has no TearDown, so the window size and idiom are put back here.
    platform::Device::setWindowSize({});
    platform::Device::setIdiom(platform::Idiom::Tablet);
}

// The network paints what the game handed it: a received banner is not blank.
TEST_F(Advertisements, AReceivedBannerPaintsTheGamesAdvertisement)
{
    KVBannerView view;
    // There is one painted ad for each house ad text.
    EXPECT_EQ(platform::houseAdCount(), static_cast<int>(houseAdTexts().size()));
    view.requestBanner_target(KVBannerView::adUnitForScreen("KVMainViewController"), endScreen);
    pump();
    ASSERT_GE(view.bannerView()->shownAd(), 0);
    QImage painted(view.bannerView()->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    view.bannerView()->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    // Samples every fourth pixel in each direction and counts the fully opaque ones.
    int opaque = 0;
    for (int y = 0; y < painted.height(); y += 4)
        for (int x = 0; x < painted.width(); x += 4)
            opaque += qAlpha(painted.pixel(x, y)) == 255 ? 1 : 0;
    // More than half the samples must be opaque; for a 728x90 banner that means more than
    // (728/4)*(90/4)/2 = 182*22/2 = 2002 of them.
    EXPECT_GT(opaque, (painted.width() / 4) * (painted.height() / 4) / 2);
}

TEST_F(Advertisements, EachScreenHasItsOwnPhoneAndTabletUnits)
{
    // A set keeps one copy of each unit, so any two screens or idioms that share a unit leave
    // fewer than 6*2 = 12.
    QSet<QString> units;
    for (const char* screen : {"KVMainViewController", "KVGameViewController", "KVPauseViewController",
             "KVEndViewController", "KVRankingViewController", "KVAboutViewController"}) {
        for (platform::Idiom idiom : {platform::Idiom::Phone, platform::Idiom::Tablet}) {
            platform::Device::setIdiom(idiom);
            const QString unit = KVBannerView::adUnitForScreen(screen);
            EXPECT_FALSE(unit.isEmpty()) << screen;
            units.insert(unit);
        }
    }
    EXPECT_EQ(units.size(), 12);
    // The interstitial has its own unit in the ads configuration.
    EXPECT_FALSE(platform::configValue("ads", "interstitial").isEmpty());
}

TEST_F(Advertisements, ATouchedBannerOpensTheGamesPage)
{
    AddressCatcher catcher;
    KVBannerView view;
    view.resize(view.bannerView()->size());
    // This release lands on the banner before any request, when no ad is shown yet, so nothing
    // opens.
    QMouseEvent blank(
        QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.bannerView(), &blank);
    EXPECT_TRUE(catcher.opened.isEmpty()) << "nothing to touch before a banner arrives";

    view.requestBanner_target(KVBannerView::adUnitForScreen("KVEndViewController"), endScreen);
    pump();
    QMouseEvent touch(
        QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.bannerView(), &touch);
    // Once a banner is shown, one release opens the configured houseAdURL once.
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(platform::configValue("ads", "houseAdURL"))});
}

// The player may touch an interstitial again and again when the page does not
// come up; it still counts as one touched interstitial, while each touch tries
// the page again.
TEST_F(Advertisements, ATouchedInterstitialIsCountedOnceHoweverOftenItIsTouched)
{
    AddressCatcher catcher;
    // The analytics client is shared by the whole process. It is reset and given a tracker here,
    // and reset again at the end so other tests do not see these hits.
    platform::AnalyticsClient::sharedInstance().resetForTesting();
    KVGoogleAnalytics::ga_inicializeWithTrackingId("UA-00000000-1");
    // Counts queued hits whose action is Touched Interstitials; queuedHits is read without
    // dispatching.
    auto touchedEvents = [] {
        int n = 0;
        for (const QJsonObject& hit : platform::AnalyticsClient::sharedInstance().queuedHits())
            n += hit.value("action").toString() == QLatin1String("Touched Interstitials");
        return n;
    };
    KVInterstitialManager manager;
    for (int shown = 1; shown <= 2; ++shown) {
        SCOPED_TRACE(shown);
        // Each round starts with a Restart that loads, which in the second round also replaces the
        // interstitial closed in the first, then one that shows it.
        EXPECT_FALSE(manager.tryPresenteInterstitialsInViewController(endScreen));
        pump();
        ASSERT_TRUE(manager.tryPresenteInterstitialsInViewController(endScreen));
        platform::ViewController* screen = manager.interstitial()->screen();
        ASSERT_TRUE(screen);
        // Three releases land on the shown screen. Each opens the page again, so after round n the
        // catcher holds 3n addresses, but the touched event counts once per interstitial, n in
        // all.
        for (int touch = 0; touch < 3; ++touch) {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 300), QPointF(20, 300), Qt::LeftButton,
                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(screen, &release);
        }
        EXPECT_EQ(touchedEvents(), shown);
        EXPECT_EQ(catcher.opened.size(), 3 * shown);
        // Closing before the next round brings the end screen back on top.
        screen->findChild<QPushButton*>("closeButton")->click();
        pump();
    }
    platform::AnalyticsClient::sharedInstance().resetForTesting();
}

} // namespace

#include "moc_AddressCatcher.cpp"
