#pragma once
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPainter;
class QRectF;

// The advertisement network, kept on this machine: it serves the game's own house
// advertisements, which the game hands in (setHouseAds), and sends nothing anywhere. Loading is
// asynchronous like a real network's, and every callback comes on the main thread.
namespace platform {

class ViewController;

struct AdRequest {
    QStringList testDevices;
};

struct AdError {
    int code = 0;
    QString localizedDescription;
};

// The house advertisements: how many there are and how one is painted as a banner
// or over a whole window. The network only takes turns over them; while there are
// none, every load fails.
struct HouseAds {
    int count = 0;
    std::function<void(QPainter& painter, const QRectF& area, int ad)> paintBanner;
    std::function<void(QPainter& painter, const QRectF& area, int ad)> paintInterstitial;
};
void setHouseAds(HouseAds ads);
int houseAdCount();

class AdBannerView;

// What a banner tells its receiver. Every callback has a default that does nothing.
class AdBannerViewDelegate {
public:
    virtual ~AdBannerViewDelegate() = default;
    virtual void adViewDidReceiveAd(AdBannerView*) { }
    virtual void adView_didFailToReceiveAdWithError(AdBannerView*, const AdError&) { }
    virtual void adViewWillPresentScreen(AdBannerView*) { }
    virtual void adViewWillLeaveApplication(AdBannerView*) { }
};

// A banner of a fixed ad size (320 x 50 or 728 x 90). Blank until a load is received.
class AdBannerView : public QWidget {
    Q_OBJECT
public:
    explicit AdBannerView(QSize adSize, QWidget* parent = nullptr);

    QSize adSize() const { return m_adSize; }
    void setDelegate(AdBannerViewDelegate* delegate) { m_delegate = delegate; }
    AdBannerViewDelegate* delegate() const { return m_delegate; }
    void setAdUnitID(const QString& unit) { m_adUnitID = unit; }
    QString adUnitID() const { return m_adUnitID; }
    void setRootViewController(ViewController* root);
    ViewController* rootViewController() const;

    // Loads a new advertisement; received or failed is told later.
    void loadRequest(const AdRequest& request);

    int requestCount() const { return m_requestCount; }
    const AdRequest& lastRequest() const { return m_lastRequest; }
    // The house advertisement shown now; -1 while blank.
    int shownAd() const { return m_shownAd; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSize m_adSize;
    AdBannerViewDelegate* m_delegate = nullptr;
    QString m_adUnitID;
    QPointer<ViewController> m_root;
    AdRequest m_lastRequest;
    int m_requestCount = 0;
    int m_shownAd = -1;
};

class AdInterstitial;

class AdInterstitialDelegate {
public:
    virtual ~AdInterstitialDelegate() = default;
    virtual void interstitialDidReceiveAd(AdInterstitial*) { }
    virtual void interstitial_didFailToReceiveAdWithError(AdInterstitial*, const AdError&) { }
    virtual void interstitialWillPresentScreen(AdInterstitial*) { }
    virtual void interstitialWillDismissScreen(AdInterstitial*) { }
    virtual void interstitialDidDismissScreen(AdInterstitial*) { }
    virtual void interstitialWillLeaveApplication(AdInterstitial*) { }
};

// A full-window advertisement with a close button. One object loads and shows
// once; a new one is made for the next.
class AdInterstitial : public QObject {
    Q_OBJECT
public:
    AdInterstitial();
    ~AdInterstitial() override;

    void setDelegate(AdInterstitialDelegate* delegate) { m_delegate = delegate; }
    AdInterstitialDelegate* delegate() const { return m_delegate; }
    void setAdUnitID(const QString& unit) { m_adUnitID = unit; }
    QString adUnitID() const { return m_adUnitID; }

    void loadRequest(const AdRequest& request);
    const AdRequest& lastRequest() const { return m_lastRequest; }
    bool isReady() const { return m_ready && !m_used; }
    bool hasBeenUsed() const { return m_used; }

    // Shows the advertisement over `root`, which presents it as a screen of its own.
    void presentFromRootViewController(ViewController* root);
    // The screen shown now, if any.
    ViewController* screen() const;

private:
    friend class InterstitialScreen;
    void closeScreen();
    void touched();

    AdInterstitialDelegate* m_delegate = nullptr;
    QString m_adUnitID;
    AdRequest m_lastRequest;
    bool m_loading = false;
    bool m_ready = false;
    bool m_used = false;
    bool m_left = false;
    int m_ad = 0;
    QPointer<ViewController> m_screen;
};

} // namespace platform
