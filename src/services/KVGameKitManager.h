#pragma once
#include "platform/clients/GameCenter.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {
class ViewController;
}

// Game Center: sign-in, score reports and the leaderboard view. Scores go to
// the leaderboard only while the player is signed in; nothing is held back for later.
class KVGameKitManager : public platform::GameCenterControllerDelegate {
public:
    static KVGameKitManager& shared();

    // The game reaches the manager only through shared(); tests make their own.
    KVGameKitManager();
    ~KVGameKitManager() override;
    KVGameKitManager(const KVGameKitManager&) = delete;
    KVGameKitManager& operator=(const KVGameKitManager&) = delete;

    // Sets the sign-in handler; `presenter` shows any sign-in view. The screen
    // given last is the one that presents.
    void authenticateLocalPlayer(platform::ViewController* presenter);
    void reportScore(int32_t score);
    void showLeaderboard(platform::ViewController* presenter);

    // Closes the leaderboard view.
    void gameCenterViewControllerDidFinish(platform::GameCenterViewController* controller) override;

    bool gameCenterEnabled() const { return m_gameCenterEnabled; }
    QString leaderboardIdentifier() const { return m_leaderboardIdentifier; }

    // Back to how the manager starts in a new process: not enabled, no identifier,
    // no error (a test that starts on a fresh data folder).
    void resetToStart();

    void setLastError(const std::optional<platform::GameCenterError>& error);
    const std::optional<platform::GameCenterError>& lastError() const { return m_lastError; }

    static constexpr const char* kLeaderboardIdentifier = "grp.galdrent.Mirrel.Classic";

private:
    bool m_gameCenterEnabled = false;
    QString m_leaderboardIdentifier;
    std::optional<platform::GameCenterError> m_lastError;
    // The leaderboard on show, if any, so a sign-in from it fills it.
    QPointer<platform::GameCenterViewController> m_leaderboard;
};
