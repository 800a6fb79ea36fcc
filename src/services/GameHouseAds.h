#pragma once
#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

// The game's own advertisements: texts about the game and art of its sticks,
// painted for the platform's advertisement network.
struct HouseAdText {
    QString headline;
    QString tagline;
    // The same said in fewer words, for a banner too narrow for the tagline.
    QString shortTagline;
};
std::vector<HouseAdText> houseAdTexts();

// The line a banner shows under its headline: the tagline when it fits, else its
// short form (never a cut sentence), in a font no smaller than the desktop's small one.
struct BannerLine {
    QString text;
    QFont font;
    QRectF box;
};
BannerLine bannerTagline(const QRectF& banner, int ad);

// Hands the advertisements to the network; once is enough, later calls do nothing.
void installHouseAds();
