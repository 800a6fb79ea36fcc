#pragma once
#include "platform/clients/AdNetwork.h"

#include <memory>

namespace platform {
class ViewController;
}

// Offers a full-screen advertisement when a match is restarted from the end
// screen: a Restart either shows the one that has arrived since the last Restart,
// or starts loading one for the next.
class KVInterstitialManager : public platform::AdInterstitialDelegate {
public:
    static KVInterstitialManager& shared();

    // The game reaches the manager only through shared(); tests make their own.
    KVInterstitialManager();
    ~KVInterstitialManager() override;
    KVInterstitialManager(const KVInterstitialManager&) = delete;
    KVInterstitialManager& operator=(const KVInterstitialManager&) = delete;

    // true when a received interstitial is shown over `screen` now; false when
    // none was ready and a new one has started loading.
    bool tryPresenteInterstitialsInViewController(platform::ViewController* screen);

    bool hasAvailableAds() const { return m_hasAvailableAds; }
    void setHasAvailableAds(bool available) { m_hasAvailableAds = available; }
    // The interstitial of the last load; none before the first.
    platform::AdInterstitial* interstitial() const { return m_interstitial.get(); }
    void setInterstitial(std::unique_ptr<platform::AdInterstitial> interstitial);

    // The advertisement network's callbacks.
    void interstitialDidReceiveAd(platform::AdInterstitial* ad) override;
    void interstitial_didFailToReceiveAdWithError(
        platform::AdInterstitial* ad, const platform::AdError& error) override;
    void interstitialWillPresentScreen(platform::AdInterstitial* ad) override;
    void interstitialWillLeaveApplication(platform::AdInterstitial* ad) override;

private:
    bool m_hasAvailableAds = false;
    std::unique_ptr<platform::AdInterstitial> m_interstitial;
};
