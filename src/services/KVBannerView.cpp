/*
 * Wraps one platform banner as a child widget over a clear background. The banner is sized from
 * the device's banner size times the window's scale factor and is re-centred on every resize. A
 * screen passes a unit from adUnitForScreen, and itself, to requestBanner_target, which loads with
 * the test devices from request(). As the banner's delegate, the view records a touch that leaves
 * the app.
 */
#include "services/KVBannerView.h"

#include "platform/storage/Config.h"
#include "platform/system/Device.h"
#include "services/AnalyticsWords.h"
#include "services/GameHouseAds.h"
#include "services/KVGoogleAnalytics.h"

namespace {
// The window draws everything at its one factor, larger or smaller, the banner too.
QSize scaledBannerSize()
{
    const QSize banner = platform::Device::bannerSize();
    return QSize(platform::Device::scaled(banner.width()), platform::Device::scaled(banner.height()));
}
} // namespace

KVBannerView::KVBannerView(QWidget* parent)
    : QWidget(parent)
{
    // Registering the house ads here means the network has them before this banner's first load.
    installHouseAds();
    // Clear: whatever lies behind shows around the banner.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    bannerView_ = new platform::AdBannerView(scaledBannerSize(), this);
    bannerView_->setObjectName(QStringLiteral("bannerView_"));
    bannerView_->setDelegate(this);
    addBannerConstraints();
}

void KVBannerView::addBannerConstraints()
{
    bannerView_->setFixedSize(scaledBannerSize());
    centreBanner();
}

void KVBannerView::centreBanner()
{
    // Integer halves of the spare room: a 400-wide view with a 320-wide banner puts it at x 40,
    // and a view smaller than the banner gives a negative offset, so the banner overflows both
    // sides evenly.
    bannerView_->move((width() - bannerView_->width()) / 2, (height() - bannerView_->height()) / 2);
}

void KVBannerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreBanner();
}

platform::AdRequest KVBannerView::request()
{
    return platform::AdRequest{platform::configList(QStringLiteral("ads"), QStringLiteral("testDevices"))};
}

QString KVBannerView::adUnitForScreen(const QString& screenClass)
{
    const QString idiom = platform::Device::isPhone() ? QStringLiteral(".phone") : QStringLiteral(".tablet");
    // For screen class Game on a phone this reads the key Game.phone from the ads group.
    return platform::configValue(QStringLiteral("ads"), screenClass + idiom);
}

void KVBannerView::requestBanner_target(const QString& adUnitId, platform::ViewController* target)
{
    bannerView_->setAdUnitID(adUnitId);
    bannerView_->setRootViewController(target);
    bannerView_->loadRequest(request());
}

void KVBannerView::adViewWillLeaveApplication(platform::AdBannerView*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryAds, AnalyticsWords::ActionTouchedBanner);
}
