#include "app/KVInterstitialManager.h"

// Placeholder bodies until the house advertisements land.
KVInterstitialManager& KVInterstitialManager::shared()
{
    static KVInterstitialManager manager;
    return manager;
}
KVInterstitialManager::KVInterstitialManager() = default;
bool KVInterstitialManager::tryPresenteInterstitialsInViewController(ViewController*) { return false; }
