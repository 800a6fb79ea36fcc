#pragma once
#include <cstdint>

// The re-engagement reminders: rebuilt at every launch, so they always count
// from the latest one. Class operations only; the desktop keeps the reminders.
class KVLocalNotificationManager {
public:
    KVLocalNotificationManager() = delete;

    static void generateAllLocalNotificaton();
    static void scheduleLocalNotificationForDays(int32_t days);
};
