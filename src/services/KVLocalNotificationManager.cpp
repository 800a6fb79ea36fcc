/*
 * Rebuilds the reminder schedule. Once it has checked that the player allows notifications, it
 * cancels all pending local notifications and schedules one for each day count in kDays. Each
 * reminder is a single, non-repeating one dated from now.
 */
#include "services/KVLocalNotificationManager.h"

#include "platform/system/Localized.h"
#include "platform/ui/Application.h"

#include <QDateTime>
#include <QTimeZone>

namespace {
// Eight reminders, from one day to 150 days after the call.
constexpr int32_t kDays[] = {1, 7, 15, 30, 60, 90, 120, 150};
constexpr int32_t kSecondsPerDay = 86400;
} // namespace

void KVLocalNotificationManager::generateAllLocalNotificaton()
{
    platform::Application* app = platform::Application::sharedApplication();
    if (!app)
        return;
    // Until the player has allowed some kind of notification, earlier reminders
    // stay as they are and no new ones are made.
    if (app->respondsToUserNotificationSettings()) {
        const std::optional<int> settings = app->currentUserNotificationSettings();
        if (!settings || *settings == platform::NotificationTypeNone)
            return;
    }
    app->cancelAllLocalNotifications();
    for (int32_t days : kDays)
        scheduleLocalNotificationForDays(days);
}

void KVLocalNotificationManager::scheduleLocalNotificationForDays(int32_t days)
{
    platform::Application* app = platform::Application::sharedApplication();
    if (!app)
        return;
    platform::LocalNotification notification;
    // Days become seconds in int32: 150 days is 12,960,000 seconds, well inside its range.
    notification.fireDate = QDateTime::currentDateTimeUtc().addSecs(qint64(days * kSecondsPerDay));
    notification.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    notification.alertBody = platform::localized("Let's play again.");
    notification.alertAction = platform::localized("Open");
    notification.soundName = platform::LocalNotification::DefaultSoundName;
    // Each reminder sets the badge to 1 rather than counting up.
    notification.applicationIconBadgeNumber = 1;
    notification.repeats = false;
    app->scheduleLocalNotification(notification);
}
