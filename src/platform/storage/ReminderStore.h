#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace platform {

// A reminder the game asks the desktop to show later.
struct LocalNotification {
    QDateTime fireDate;
    QString timeZone; // IANA id; the fire date counts as wall-clock time there
    QString alertBody;
    QString alertAction;
    QString soundName; // DefaultSoundName or a bundled sound
    int applicationIconBadgeNumber = 0;
    bool repeats = false;

    static inline const QString DefaultSoundName = QStringLiteral("default");
};

// What the data folder keeps about reminders across launches: the notification
// kinds asked for, those allowed, and the reminders scheduled.
struct ReminderState {
    std::optional<int> askedTypes;
    std::optional<int> allowedTypes;
    QList<LocalNotification> scheduled;
};

// An empty state when there is no file yet or it cannot be read (logged).
ReminderState loadReminderState();
void saveReminderState(const ReminderState& state);

} // namespace platform
