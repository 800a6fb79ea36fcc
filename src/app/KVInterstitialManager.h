#pragma once

class ViewController;

// Offers a full-screen advertisement when a match is restarted from the end screen.
class KVInterstitialManager {
public:
    static KVInterstitialManager& shared();

    // true when a received interstitial is shown over `screen` now; false when
    // none was ready and a new one has started loading.
    bool tryPresenteInterstitialsInViewController(ViewController* screen);

    bool hasAvailableAds() const { return m_hasAvailableAds; }
    void setHasAvailableAds(bool available) { m_hasAvailableAds = available; }

private:
    KVInterstitialManager();
    bool m_hasAvailableAds = false;
};
