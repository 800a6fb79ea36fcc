#pragma once
#include <QWidget>

class ViewController;

// The advertisement banner that every screen carries in its bannerView outlet.
// The layout (.ui) creates it; each screen asks it for a banner when it appears.
class KVBannerView : public QWidget {
    Q_OBJECT
public:
    explicit KVBannerView(QWidget* parent = nullptr);
    void requestBanner_target(const QString& adUnitId, ViewController* target);
};
