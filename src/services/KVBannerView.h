#pragma once
#include "platform/clients/AdNetwork.h"

#include <QWidget>

namespace platform {
class ViewController;
}

// The advertisement banner that every screen carries in its bannerView outlet.
// The layout (.ui) creates it (promoted QWidget); it holds one banner of the
// idiom's size (320 x 50 phone, 728 x 90 tablet), centred, around which its own
// background stays clear. Each screen asks it for a banner when it appears.
class KVBannerView : public QWidget, public platform::AdBannerViewDelegate {
    Q_OBJECT
public:
    explicit KVBannerView(QWidget* parent = nullptr);

    // Keeps the banner at its fixed size in the middle of the view.
    void addBannerConstraints();

    // Gives the banner its unit and screen and loads a fresh one.
    void requestBanner_target(const QString& adUnitId, platform::ViewController* target);

    // The unit a screen passes for the device's idiom, from the advertisement
    // configuration: "<screen class>.phone" or "<screen class>.tablet".
    static QString adUnitForScreen(const QString& screenClass);

    // The test devices every request carries.
    static platform::AdRequest request();

    platform::AdBannerView* bannerView() const { return bannerView_; }

    void adViewWillLeaveApplication(platform::AdBannerView* banner) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreBanner();

    platform::AdBannerView* bannerView_ = nullptr;
};
