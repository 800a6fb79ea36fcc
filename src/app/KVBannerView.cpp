#include "app/KVBannerView.h"

// Placeholder bodies until the house advertisements land.
KVBannerView::KVBannerView(QWidget* parent) : QWidget(parent) {}
void KVBannerView::requestBanner_target(const QString&, ViewController*) {}
