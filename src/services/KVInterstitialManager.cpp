/*
 * Keeps at most one interstitial and a flag saying whether it has arrived. On a Restart,
 * tryPresenteInterstitialsInViewController either shows the loaded ad and clears the flag, or
 * discards the current interstitial and starts a new load with the banner's test devices and the
 * configured unit. The network's callbacks set the flag on arrival, clear it on failure, and
 * report presenting and leaving to analytics.
 */
#include "services/KVInterstitialManager.h"

#include "platform/storage/Config.h"
#include "platform/system/Log.h"
#include "services/AnalyticsWords.h"
#include "services/GameHouseAds.h"
#include "services/KVBannerView.h"
#include "services/KVGoogleAnalytics.h"

KVInterstitialManager& KVInterstitialManager::shared()
{
    static KVInterstitialManager* manager = new KVInterstitialManager;
    return *manager;
}

KVInterstitialManager::KVInterstitialManager()
{
    // Registers the house ads before any interstitial is loaded.
    installHouseAds();
}
KVInterstitialManager::~KVInterstitialManager() = default;

void KVInterstitialManager::setInterstitial(std::unique_ptr<platform::AdInterstitial> interstitial)
{
    m_interstitial = std::move(interstitial);
}

bool KVInterstitialManager::tryPresenteInterstitialsInViewController(platform::ViewController* screen)
{
    if (m_hasAvailableAds) {
        // Cleared before presenting so the same ad is not shown twice; the next call starts a new
        // load.
        m_hasAvailableAds = false;
        m_interstitial->presentFromRootViewController(screen);
        return true;
    }
    const platform::AdRequest request = KVBannerView::request();
    // A load still in flight is dropped with its interstitial.
    m_interstitial.reset();
    m_interstitial = std::make_unique<platform::AdInterstitial>();
    m_interstitial->setDelegate(this);
    m_interstitial->setAdUnitID(platform::configValue(QStringLiteral("ads"), QStringLiteral("interstitial")));
    m_interstitial->loadRequest(request);
    return false;
}

void KVInterstitialManager::interstitialDidReceiveAd(platform::AdInterstitial*)
{
    m_hasAvailableAds = true;
}

void KVInterstitialManager::interstitial_didFailToReceiveAdWithError(
    platform::AdInterstitial*, const platform::AdError& error)
{
    platform::log(platform::lcAds(),
        QStringLiteral("%1 erro: %2")
            .arg(QLatin1String("KVInterstitialManager::interstitial_didFailToReceiveAdWithError"),
                error.localizedDescription));
    // After a failed load, the next Restart starts another.
    m_hasAvailableAds = false;
}

void KVInterstitialManager::interstitialWillPresentScreen(platform::AdInterstitial*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(
        AnalyticsWords::CategoryAds, AnalyticsWords::ActionPresentingInterstitials);
}

void KVInterstitialManager::interstitialWillLeaveApplication(platform::AdInterstitial*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(
        AnalyticsWords::CategoryAds, AnalyticsWords::ActionTouchedInterstitials);
}
