#pragma once
#include "platform/clients/GameCenterStore.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct LeaderboardEntry {
    QString alias;
    QString playerID;
    int64_t value = 0;
    QDateTime date; // UTC
};

class GameCenterScore {
public:
    explicit GameCenterScore(QString leaderboardIdentifier)
        : m_leaderboardIdentifier(std::move(leaderboardIdentifier))
    {
    }
    QString leaderboardIdentifier() const { return m_leaderboardIdentifier; }
    void setValue(int64_t value) { m_value = value; }
    int64_t value() const { return m_value; }

    using Completion = std::function<void(const std::optional<GameCenterError>& error)>;
    // Stores the scores for the signed-in player; the completion tells how it went.
    static void reportScores(const std::vector<GameCenterScore>& scores, Completion completion);

private:
    QString m_leaderboardIdentifier;
    int64_t m_value = 0;
};

// The best scores of a leaderboard, best first (the earlier of two equal scores
// first); at most 100 are kept.
QList<LeaderboardEntry> leaderboardEntries(const QString& leaderboardIdentifier);
constexpr int kLeaderboardSize = 100;

} // namespace platform
