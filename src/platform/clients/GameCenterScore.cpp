/*
 * Keeps leaderboards as JSON arrays under "leaderboards" in the shared store, one array per
 * identifier. reportScores defers its work to a later turn of the event loop. It reads the store
 * once, merges each score into its board, trims each board to kLeaderboardSize, writes once, then
 * calls the completion. leaderboardEntries reads one board back, sorted by the same betterFirst
 * order.
 */
#include "platform/clients/GameCenterScore.h"

#include "platform/clients/GameCenterLocalPlayer.h"

#include <QJsonArray>
#include <QTimer>

#include <algorithm>

namespace platform {
namespace {

// Higher values first; on a tie the earlier date wins. Example: 500 at 10:00 ranks above 500 at
// 10:05.
bool betterFirst(const LeaderboardEntry& a, const LeaderboardEntry& b)
{
    if (a.value != b.value)
        return a.value > b.value;
    return a.date < b.date;
}

QList<LeaderboardEntry> parseEntries(const QJsonArray& array)
{
    QList<LeaderboardEntry> entries;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        LeaderboardEntry e;
        e.alias = o.value(QStringLiteral("alias")).toString();
        e.playerID = o.value(QStringLiteral("playerID")).toString();
        // Values are stored as JSON doubles, so only integers up to 2^53 survive exactly; a
        // missing or non-number value reads as 0.
        e.value = static_cast<int64_t>(o.value(QStringLiteral("value")).toDouble());
        e.date = QDateTime::fromString(o.value(QStringLiteral("date")).toString(), Qt::ISODateWithMs).toUTC();
        entries.append(e);
    }
    // Sorting on every read puts a hand-edited file best first too; the stable sort keeps equal
    // entries in file order.
    std::stable_sort(entries.begin(), entries.end(), betterFirst);
    return entries;
}

QJsonArray toJson(const QList<LeaderboardEntry>& entries)
{
    QJsonArray array;
    for (const LeaderboardEntry& e : entries)
        array.append(QJsonObject{{QStringLiteral("alias"), e.alias}, {QStringLiteral("playerID"), e.playerID},
            {QStringLiteral("value"), static_cast<double>(e.value)},
            {QStringLiteral("date"), e.date.toUTC().toString(Qt::ISODateWithMs)}});
    return array;
}

} // namespace

void GameCenterScore::reportScores(const std::vector<GameCenterScore>& scores, Completion completion)
{
    // The scores are copied into the lambda, so the completion always runs after reportScores has
    // returned.
    QTimer::singleShot(0, [scores, completion = std::move(completion)] {
        const GameCenterLocalPlayer& player = GameCenterLocalPlayer::localPlayer();
        std::optional<GameCenterError> error;
        // Nothing is written for a player who is not signed in.
        if (!player.isAuthenticated()) {
            error = GameCenterError{QStringLiteral("The player has not signed in."), {}};
        } else {
            QJsonObject store = readGameCenterStore();
            QJsonObject boards = store.value(QStringLiteral("leaderboards")).toObject();
            for (const GameCenterScore& score : scores) {
                // Only this score is skipped; the others are still stored, and the error that
                // reaches the completion is the last one met.
                if (score.leaderboardIdentifier().isEmpty()) {
                    error = GameCenterError{QStringLiteral("The score has no leaderboard."), {}};
                    continue;
                }
                QList<LeaderboardEntry> entries = parseEntries(boards.value(score.leaderboardIdentifier()).toArray());
                // Every report adds a row, even a lower score from the same player, so one player
                // can hold several rows.
                entries.append(LeaderboardEntry{
                    player.alias(), player.playerID(), score.value(), QDateTime::currentDateTimeUtc()});
                std::stable_sort(entries.begin(), entries.end(), betterFirst);
                // With 101 entries the last after sorting is the worst, so a score below all 100
                // is dropped at once, yet the report still succeeds.
                while (entries.size() > kLeaderboardSize)
                    entries.removeLast();
                boards.insert(score.leaderboardIdentifier(), toJson(entries));
            }
            store.insert(QStringLiteral("leaderboards"), boards);
            // A failed write replaces any earlier error.
            if (!writeGameCenterStore(store))
                error = GameCenterError{QStringLiteral("The score could not be saved."), {}};
        }
        if (completion)
            completion(error);
    });
}

QList<LeaderboardEntry> leaderboardEntries(const QString& leaderboardIdentifier)
{
    // An empty identifier gives an empty list without reading the file.
    if (leaderboardIdentifier.isEmpty())
        return {};
    return parseEntries(
        readGameCenterStore().value(QStringLiteral("leaderboards")).toObject().value(leaderboardIdentifier).toArray());
}

} // namespace platform
