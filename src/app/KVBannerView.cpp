/*
 * Hosts an advertisement banner of fixed size, 320x50 on a phone and 728x90 otherwise, kept
 * centred in this widget on every resize. A screen picks its unit with adUnitForScreen and passes
 * it to requestBanner_target, which loads a request carrying the configured test devices. A touch
 * that leaves the app is reported to analytics.
 */
#include "app/KVBannerView.h"

#include "app/KVGoogleAnalytics.h"
#include "platform/Config.h"
#include "platform/Device.h"

KVBannerView::KVBannerView(QWidget* parent)
    : QWidget(parent)
{
    // Clear: whatever lies behind shows around the banner.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    const QSize adSize = Device::isPhone() ? QSize(320, 50) : QSize(728, 90);
    bannerView_ = new platform::AdBannerView(adSize, this);
    bannerView_->setObjectName(QStringLiteral("bannerView_"));
    bannerView_->setDelegate(this);
    addBannerConstraints();
}

void KVBannerView::addBannerConstraints()
{
    const bool phone = Device::isPhone();
    bannerView_->setFixedSize(phone ? 320 : 728, phone ? 50 : 90);
    centreBanner();
}

void KVBannerView::centreBanner()
{
    // Equal margins on both sides: a 400-wide view with a 320 banner gives x = 40. A view narrower
    // than the banner gives a negative offset, so the banner overflows equally on each side.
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
    // The config key is the screen class plus the idiom, for example "KVGameViewController.tablet"
    // in the "ads" section.
    const QString idiom = Device::isPhone() ? QStringLiteral(".phone") : QStringLiteral(".tablet");
    return platform::configValue(QStringLiteral("ads"), screenClass + idiom);
}

void KVBannerView::requestBanner_target(const QString& adUnitId, ViewController* target)
{
    // The unit must be set before loadRequest, because the banner captures its unit when the load
    // starts.
    bannerView_->setAdUnitID(adUnitId);
    bannerView_->setRootViewController(target);
    bannerView_->loadRequest(request());
}

void KVBannerView::adViewWillLeaveApplication(platform::AdBannerView*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(QStringLiteral("Ads"), QStringLiteral("Touched Banner"));
}
