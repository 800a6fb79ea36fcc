#pragma once
#include <QBrush>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// The outside services' own screens (the Game Center sign-in card and leaderboard)
// are drawn by this layer but dressed by the game: it hands in its look and the way
// it writes scores and dates, so they read like the game's own screens.
namespace platform {

struct ServiceLook {
    // Restyles a service screen once its widgets are in place: background, fonts, buttons.
    std::function<void(QWidget* view)> dress;
    // What the screens are laid on (none: each keeps its plain one).
    QBrush background;
    std::function<QString(int64_t score)> scoreText;
    std::function<QString(const QDateTime& utc)> dateText;
};

void setServiceLook(ServiceLook look);

// The look handed in, or a plain one: digits, the locale's short date, no dressing.
void dressServiceView(QWidget* view);
QBrush serviceBackground(const QBrush& plain);
QString serviceScoreText(int64_t score);
QString serviceDateText(const QDateTime& utc);

} // namespace platform
