/*
 * A single shared instance, reachable only through shared(). Game Center is reported disabled and
 * the leaderboard identifier is empty unless something sets them.
 */
#pragma once
#include <QString>
#include <cstdint>

class ViewController;

// Game Center: sign-in, score reports and the leaderboard view.
class KVGameKitManager {
public:
    static KVGameKitManager& shared();

    void authenticateLocalPlayer(ViewController* presenter);
    void reportScore(int32_t score);
    void showLeaderboard(ViewController* presenter);

    bool gameCenterEnabled() const { return m_gameCenterEnabled; }
    QString leaderboardIdentifier() const { return m_leaderboardIdentifier; }

private:
    KVGameKitManager();
    bool m_gameCenterEnabled = false;
    QString m_leaderboardIdentifier;
};
