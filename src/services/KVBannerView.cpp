#include "services/KVBannerView.h"

#include "services/KVGoogleAnalytics.h"
#include "platform/Config.h"
#include "platform/Device.h"

KVBannerView::KVBannerView(QWidget* parent)
    : QWidget(parent)
{
    // Clear: whatever lies behind shows around the banner.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // A window smaller than the idiom's screen draws everything smaller, the banner too.
    const QSize adSize = Device::isPhone() ? QSize(Device::scaled(320), Device::scaled(50))
                                           : QSize(Device::scaled(728), Device::scaled(90));
    bannerView_ = new platform::AdBannerView(adSize, this);
    bannerView_->setObjectName(QStringLiteral("bannerView_"));
    bannerView_->setDelegate(this);
    addBannerConstraints();
}

void KVBannerView::addBannerConstraints()
{
    const bool phone = Device::isPhone();
    bannerView_->setFixedSize(Device::scaled(phone ? 320 : 728), Device::scaled(phone ? 50 : 90));
    centreBanner();
}

void KVBannerView::centreBanner()
{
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
    const QString idiom = Device::isPhone() ? QStringLiteral(".phone") : QStringLiteral(".tablet");
    return platform::configValue(QStringLiteral("ads"), screenClass + idiom);
}

void KVBannerView::requestBanner_target(const QString& adUnitId, ViewController* target)
{
    bannerView_->setAdUnitID(adUnitId);
    bannerView_->setRootViewController(target);
    bannerView_->loadRequest(request());
}

void KVBannerView::adViewWillLeaveApplication(platform::AdBannerView*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(QStringLiteral("Ads"), QStringLiteral("Touched Banner"));
}
