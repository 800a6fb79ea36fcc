/*
 * Serves the game's own advertisements on this machine. A banner or a one-shot interstitial waits
 * for the adLoad timer, then either fails (no unit, or no house ads) or takes the next house ad
 * from a counter they share, and reports to its delegate. Painting goes to the HouseAds callbacks.
 * Touching a shown ad tells the delegate it will leave and opens the configured house address; an
 * interstitial shows as a presented screen that its close button or Escape dismisses.
 */
#include "platform/clients/AdNetwork.h"

#include "platform/storage/Config.h"
#include "platform/system/Localized.h"
#include "platform/system/Log.h"
#include "platform/system/WebAddress.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/AnimationLengths.h"
#include "platform/ui/ViewController.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace platform {
namespace {

HouseAds& houseAds()
{
    // Built on first use and shared by every banner and interstitial; setHouseAds replaces it
    // whole.
    static HouseAds ads;
    return ads;
}

// Each load shows the next house advertisement, so a screen that comes back
// does not show the same one again.
int nextAd = 0;

void leaveForHouseAd()
{
    // The address comes from the config's ads section; with none configured, a touch opens
    // nothing.
    const QString address = configValue(QStringLiteral("ads"), QStringLiteral("houseAdURL"));
    if (!address.isEmpty())
        openURL(QUrl(address));
}

AdError invalidUnit()
{
    // Code 1 means a missing unit and 2 means no house ads; when both apply, the unit check wins.
    return AdError{1, QStringLiteral("Invalid request: no advertisement unit")};
}

AdError noAdvertisement()
{
    return AdError{2, QStringLiteral("No advertisement to show")};
}

} // namespace

void setHouseAds(HouseAds ads)
{
    houseAds() = std::move(ads);
}
int houseAdCount()
{
    // A negative count reads as none, so loads fail rather than take a turn.
    return std::max(0, houseAds().count);
}

// --- Banner ---------------------------------------------------------------------------

AdBannerView::AdBannerView(QSize adSize, QWidget* parent)
    : QWidget(parent)
    , m_adSize(adSize)
{
    setFixedSize(adSize);
    setCursor(Qt::PointingHandCursor);
    // It opens a page when touched: a reader hears a button it can press.
    Accessible::present(this, QAccessible::Button, localized("Advertisement"));
}

void AdBannerView::setRootViewController(ViewController* root)
{
    m_root = root;
}
ViewController* AdBannerView::rootViewController() const
{
    return m_root;
}

void AdBannerView::loadRequest(const AdRequest& request)
{
    m_lastRequest = request;
    ++m_requestCount;
    // Each load stamps its number: when two loads are made before the first timer fires, with
    // counts 1 and 2, the first sees 2 and returns, so only the newest reports.
    const int thisLoad = m_requestCount;
    // Copied now, so changing the unit after the request does not affect this load.
    const QString unit = m_adUnitID;
    QTimer::singleShot(animationLengths().adLoad, this, [this, thisLoad, unit] {
        // A newer request supersedes this one.
        if (thisLoad != m_requestCount)
            return;
        if (unit.isEmpty() || houseAdCount() == 0) {
            if (m_delegate)
                m_delegate->adView_didFailToReceiveAdWithError(
                    this, unit.isEmpty() ? invalidUnit() : noAdvertisement());
            return;
        }
        // With nextAd 5 and three house ads, the banner shows ad 2 and nextAd becomes 6;
        // interstitials advance the same counter.
        m_shownAd = nextAd++ % houseAdCount();
        update();
        if (m_delegate)
            m_delegate->adViewDidReceiveAd(this);
    });
}

void AdBannerView::paintEvent(QPaintEvent*)
{
    // Blank until a load succeeds; a later failed load keeps the ad already shown.
    if (m_shownAd < 0)
        return;
    QPainter p(this);
    if (houseAds().paintBanner)
        houseAds().paintBanner(p, QRectF(rect()), m_shownAd);
}

void AdBannerView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release inside the banner counts, and only while an ad is shown.
    if (m_shownAd < 0 || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_delegate)
        m_delegate->adViewWillLeaveApplication(this);
    leaveForHouseAd();
}

// --- Interstitial -----------------------------------------------------------------

class InterstitialScreen : public ViewController {
public:
    InterstitialScreen(AdInterstitial* ad, int houseAd)
        : m_ad(ad)
        , m_houseAd(houseAd)
    {
        setObjectName(QStringLiteral("interstitialScreen"));
        setCursor(Qt::PointingHandCursor);
        // Fixed at 44 by 44 with a 22-pixel radius, so it draws as a circle.
        m_close = new QPushButton(QStringLiteral("\u2715"), this);
        m_close->setObjectName(QStringLiteral("closeButton"));
        m_close->setAccessibleName(localized("Close"));
        m_close->setFixedSize(44, 44);
        m_close->setCursor(Qt::ArrowCursor);
        m_close->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: rgba(0,0,0,150); border: 2px solid white;"
                           " border-radius: 22px; font: bold 20px; }"));
        // m_ad is a QPointer, so once the interstitial is gone the button does nothing.
        QObject::connect(m_close, &QPushButton::clicked, this, [this] {
            if (m_ad)
                m_ad->closeScreen();
        });
    }

    // Escape closes the advertisement as its close button does.
    QAbstractButton* escapeControl() const override { return m_close; }

protected:
    // Keeps the close button 12 pixels in from the top-right corner at every size.
    void resizeEvent(QResizeEvent*) override { m_close->move(width() - m_close->width() - 12, 12); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (houseAds().paintInterstitial)
            houseAds().paintInterstitial(p, QRectF(rect()), m_houseAd);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_ad && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_ad->touched();
    }

private:
    QPointer<AdInterstitial> m_ad;
    int m_houseAd;
    QPushButton* m_close;
};

AdInterstitial::AdInterstitial() = default;

AdInterstitial::~AdInterstitial()
{
    // The advertisement goes with its object.
    if (m_screen)
        m_screen->dismissViewControllerAnimated(false);
}

void AdInterstitial::loadRequest(const AdRequest& request)
{
    // A failed load clears m_loading without setting ready, so the same object may load again; an
    // ad that was received or used blocks any further load.
    if (m_loading || m_ready || m_used) {
        log(lcAds(), QStringLiteral("An interstitial loads only once"));
        return;
    }
    m_lastRequest = request;
    m_loading = true;
    const QString unit = m_adUnitID;
    QTimer::singleShot(animationLengths().adLoad, this, [this, unit] {
        m_loading = false;
        if (unit.isEmpty() || houseAdCount() == 0) {
            if (m_delegate)
                m_delegate->interstitial_didFailToReceiveAdWithError(
                    this, unit.isEmpty() ? invalidUnit() : noAdvertisement());
            return;
        }
        m_ad = nextAd++ % houseAdCount();
        m_ready = true;
        if (m_delegate)
            m_delegate->interstitialDidReceiveAd(this);
    });
}

void AdInterstitial::presentFromRootViewController(ViewController* root)
{
    if (!root || !isReady()) {
        log(lcAds(), QStringLiteral("No interstitial ready to show"));
        return;
    }
    // Marked used before presenting, so even a presentation that does not take leaves the object
    // unable to show again.
    m_used = true;
    if (m_delegate)
        m_delegate->interstitialWillPresentScreen(this);
    auto* screen = new InterstitialScreen(this, m_ad);
    m_screen = screen;
    root->presentViewController(screen, true);
    // Deleting the screen clears m_screen, which is a QPointer, so closeScreen afterwards does
    // nothing.
    if (!screen->presentingViewController()) {
        // The root was busy presenting something else: nothing is shown.
        log(lcAds(), QStringLiteral("Interstitial could not be shown"));
        delete screen;
    }
}

ViewController* AdInterstitial::screen() const
{
    return m_screen;
}

void AdInterstitial::closeScreen()
{
    if (!m_screen)
        return;
    if (m_delegate)
        m_delegate->interstitialWillDismissScreen(this);
    // The completion may run after this object is destroyed, so it checks that the object still
    // exists before telling the delegate.
    QPointer<AdInterstitial> self(this);
    m_screen->dismissViewControllerAnimated(true, [self] {
        if (self && self->m_delegate)
            self->m_delegate->interstitialDidDismissScreen(self);
    });
}

void AdInterstitial::touched()
{
    // Told once per advertisement shown: when no browser opens, the player stays
    // here and may touch again, but has not left again.
    if (m_delegate && !m_left)
        m_delegate->interstitialWillLeaveApplication(this);
    m_left = true;
    leaveForHouseAd();
}

} // namespace platform
