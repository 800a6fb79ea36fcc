#pragma once
#include <QString>
#include <vector>

// The game's own advertisements: texts about the game and art of its sticks,
// painted for the platform's advertisement network.
struct HouseAdText {
    QString headline;
    QString tagline;
};
const std::vector<HouseAdText>& houseAdTexts();

// Hands the advertisements to the network; once is enough, later calls do nothing.
void installHouseAds();
