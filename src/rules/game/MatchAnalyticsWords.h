#pragma once
#include <QString>

// The words a match sends to analytics. They belong to the game's one analytics
// vocabulary (services/AnalyticsWords.h, which includes this) but live down here so
// the match rules, which may not reach up to the services, send them by name too.
namespace AnalyticsWords {

inline const QString CategoryGame = QStringLiteral("Game");

inline const QString ActionStartGame = QStringLiteral("Start Game");
inline const QString ActionEndGame = QStringLiteral("End Game");
inline const QString ActionGotMoreTime = QStringLiteral("Got More Time");

// "Got More Time": the boards cleared in this match, this one included ("1x", "2x", ...).
inline QString labelBoardsCleared(int boards)
{
    return QStringLiteral("%1x").arg(boards);
}

} // namespace AnalyticsWords
