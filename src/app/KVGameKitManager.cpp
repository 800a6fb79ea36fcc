#include "app/KVGameKitManager.h"

// Placeholder bodies until the local Game Center lands.
KVGameKitManager& KVGameKitManager::shared()
{
    static KVGameKitManager manager;
    return manager;
}
KVGameKitManager::KVGameKitManager() = default;
void KVGameKitManager::authenticateLocalPlayer(ViewController*) {}
void KVGameKitManager::reportScore(int32_t) {}
void KVGameKitManager::showLeaderboard(ViewController*) {}
