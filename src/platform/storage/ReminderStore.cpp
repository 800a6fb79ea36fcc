/*
 * Keeps reminder state in notifications.json in the data folder. loadReminderState reads it
 * through readJsonFile and turns each entry of "scheduled" back into a LocalNotification, while
 * saveReminderState builds the same object and writes it with writeJsonFile. The two JSON helpers
 * below mirror each other key by key, so a field added to one must be added to the other.
 */
#include "platform/storage/ReminderStore.h"

#include "platform/storage/DataFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/system/Log.h"

#include <QJsonArray>
#include <QJsonObject>

namespace platform {
namespace {

QString notificationsFile()
{
    return dataPath(QStringLiteral("notifications.json"));
}

QJsonObject toJson(const LocalNotification& n)
{
    // fireDate is written in UTC with milliseconds, so reading it back gives the same instant
    // whatever the local zone; the zone name travels separately in timeZone.
    return QJsonObject{
        {QStringLiteral("fireDate"), n.fireDate.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("timeZone"), n.timeZone},
        {QStringLiteral("alertBody"), n.alertBody},
        {QStringLiteral("alertAction"), n.alertAction},
        {QStringLiteral("soundName"), n.soundName},
        {QStringLiteral("badge"), n.applicationIconBadgeNumber},
        {QStringLiteral("repeats"), n.repeats},
    };
}

// Missing or wrongly typed keys fall back to QJsonValue defaults: empty strings, badge 0, repeats
// false and an invalid fireDate.
LocalNotification fromJson(const QJsonObject& o)
{
    LocalNotification n;
    n.fireDate = QDateTime::fromString(o.value(QStringLiteral("fireDate")).toString(), Qt::ISODateWithMs);
    n.timeZone = o.value(QStringLiteral("timeZone")).toString();
    n.alertBody = o.value(QStringLiteral("alertBody")).toString();
    n.alertAction = o.value(QStringLiteral("alertAction")).toString();
    n.soundName = o.value(QStringLiteral("soundName")).toString();
    n.applicationIconBadgeNumber = o.value(QStringLiteral("badge")).toInt();
    n.repeats = o.value(QStringLiteral("repeats")).toBool();
    return n;
}

} // namespace

ReminderState loadReminderState()
{
    ReminderState state;
    const std::optional<QJsonObject> read
        = readJsonFile(notificationsFile(), lcReminders(), QStringLiteral("Reminders"));
    if (!read)
        return state;
    const QJsonObject& o = *read;
    // An absent key leaves the optional empty, which keeps "never asked" apart from an asked value
    // of 0.
    if (o.contains(QStringLiteral("askedTypes")))
        state.askedTypes = o.value(QStringLiteral("askedTypes")).toInt();
    if (o.contains(QStringLiteral("allowedTypes")))
        state.allowedTypes = o.value(QStringLiteral("allowedTypes")).toInt();
    // A missing "scheduled" key reads as an empty array, so no reminders.
    for (const QJsonValue& v : o.value(QStringLiteral("scheduled")).toArray())
        state.scheduled.append(fromJson(v.toObject()));
    return state;
}

void saveReminderState(const ReminderState& state)
{
    QJsonObject o;
    // Only set optionals are written, so an empty one is still empty after a save and a load.
    if (state.askedTypes)
        o.insert(QStringLiteral("askedTypes"), *state.askedTypes);
    if (state.allowedTypes)
        o.insert(QStringLiteral("allowedTypes"), *state.allowedTypes);
    QJsonArray scheduled;
    for (const LocalNotification& n : state.scheduled)
        scheduled.append(toJson(n));
    o.insert(QStringLiteral("scheduled"), scheduled);
    writeJsonFile(notificationsFile(), o, lcReminders(), QStringLiteral("Reminders"));
}

} // namespace platform
