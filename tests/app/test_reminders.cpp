/*
 * Tests how KVLocalNotificationManager replaces the game's eight reminders, set 1 to 150 days
 * ahead, across successive Application objects that share one ScopedDataFolder. Each Application
 * reads what earlier ones left, so a test can launch, drop the object and launch again to act as
 * the next run of the game. Some tests write notifications.json by hand to set an earlier answer
 * and reminder. Others switch to the legacy notification interface or to a Portuguese translator,
 * and each of those resets the static switch or translator before it finishes.
 */
#include "app/AppDelegate.h"
#include "platform/ui/Application.h"
#include "services/KVLocalNotificationManager.h"
#include "support/ScopedDataFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

using platform::Application;

namespace {

// Day offsets of the eight reminders, in the order they are scheduled; index i pairs with reminder
// i.
constexpr int kDays[] = {1, 7, 15, 30, 60, 90, 120, 150};

// One launch as far as the reminders go: the push registration asks for
// notifications, then the reminders are replaced.
void launch(Application& app)
{
    // The push registration must come first: it records what the player was asked, and the
    // reminder generation that follows depends on that answer.
    AppDelegate::shared().configurarPushNotificationWithApplication_andOptions(app, {});
    KVLocalNotificationManager::generateAllLocalNotificaton();
}

// Brackets each fire date between from and to shifted by its day offset, because the manager reads
// the clock somewhere inside that window. For example, the 7-day reminder must fall between from +
// 604800 s and to + 604800 s.
void expectTheEightFrom(const QList<platform::LocalNotification>& reminders, const QDateTime& from, const QDateTime& to)
{
    ASSERT_EQ(reminders.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const platform::LocalNotification& n = reminders[i];
        EXPECT_GE(n.fireDate, from.addSecs(qint64(kDays[i]) * 86400)) << kDays[i];
        EXPECT_LE(n.fireDate, to.addSecs(qint64(kDays[i]) * 86400)) << kDays[i];
        EXPECT_EQ(n.alertBody, "Let's play again.");
        EXPECT_EQ(n.alertAction, "Open");
        EXPECT_EQ(n.soundName, platform::LocalNotification::DefaultSoundName);
        EXPECT_EQ(n.applicationIconBadgeNumber, 1);
        EXPECT_FALSE(n.repeats);
        EXPECT_FALSE(n.timeZone.isEmpty());
    }
}

TEST(Reminders, FirstLaunchSchedulesNoneThenTwoLaunchesInADayLeaveExactlyEight)
{
    ScopedDataFolder folder;
    {
        // The first launch only asks for permission, and no answer has been recorded yet, so no
        // reminders are scheduled.
        Application first;
        launch(first);
        EXPECT_TRUE(first.scheduledLocalNotifications().isEmpty());
    }
    QList<platform::LocalNotification> earlier;
    {
        Application second; // the player's answer has come in since
        const QDateTime before = QDateTime::currentDateTimeUtc();
        launch(second);
        ASSERT_NO_FATAL_FAILURE(
            expectTheEightFrom(second.scheduledLocalNotifications(), before, QDateTime::currentDateTimeUtc()));
        earlier = second.scheduledLocalNotifications();
    }
    QDateTime before;
    QDateTime after;
    {
        Application third;
        before = QDateTime::currentDateTimeUtc();
        launch(third);
        after = QDateTime::currentDateTimeUtc();
        ASSERT_NO_FATAL_FAILURE(expectTheEightFrom(third.scheduledLocalNotifications(), before, after));
        // Counted from the later launch.
        EXPECT_GE(third.scheduledLocalNotifications().last().fireDate, earlier.last().fireDate);
    }
    // They stay when the game is not running.
    Application later;
    ASSERT_EQ(later.scheduledLocalNotifications().size(), 8);
    // Each reminder counts from the moment it was scheduled, all within that launch.
    const qint64 apart = later.scheduledLocalNotifications().first().fireDate.msecsTo(
        later.scheduledLocalNotifications().last().fireDate);
    // Every fire date is taken from the clock during the third launch, so the first (day 1) and
    // last (day 150) reminders are 149 days apart, 12,873,600,000 ms. The clock can drift by at
    // most the length of that launch.
    const qint64 launchTook = before.msecsTo(after);
    EXPECT_GE(apart, (150 - 1) * 86400 * qint64(1000) - launchTook);
    EXPECT_LE(apart, (150 - 1) * 86400 * qint64(1000) + launchTook);
}

// Writes what an earlier launch left: the player's answer and one reminder.
void writeEarlierState(const ScopedDataFolder& folder, int allowedTypes)
{
    // A fire date far in the future, so this reminder is still pending when the manager looks at
    // it.
    const QJsonObject reminder{{"fireDate", "2030-01-01T00:00:00.000Z"}, {"alertBody", "earlier"}, {"badge", 1}};
    // askedTypes 7 records that all three type bits were asked for; allowedTypes is the player's
    // answer under test.
    const QJsonObject state{{"askedTypes", 7}, {"allowedTypes", allowedTypes}, {"scheduled", QJsonArray{reminder}}};
    QFile file(folder.file("notifications.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(state).toJson());
}

TEST(Reminders, SkipRuleOnlyWhenNoKindOfNotificationIsAllowed)
{
    struct Case {
        int allowed;
        int expected;
    };
    // Only an answer of 0 keeps the earlier single reminder. Any allowed bit, alone or together
    // with others, makes the manager replace it with the full eight.
    for (const Case c : {Case{0, 1}, Case{1, 8}, Case{2, 8}, Case{4, 8}, Case{7, 8}}) {
        ScopedDataFolder folder;
        writeEarlierState(folder, c.allowed);
        Application app;
        KVLocalNotificationManager::generateAllLocalNotificaton();
        ASSERT_EQ(app.scheduledLocalNotifications().size(), c.expected) << "allowed " << c.allowed;
        if (c.expected == 1) {
            EXPECT_EQ(app.scheduledLocalNotifications().first().alertBody, "earlier");
        }
    }
}

TEST(Reminders, OlderSystemsWithoutSettingsAlwaysReplaceThem)
{
    ScopedDataFolder folder;
    // This is static state: it is cleared at the end so later tests use the settings-based
    // interface again.
    Application::setLegacyNotificationInterface(true);
    Application app;
    KVLocalNotificationManager::generateAllLocalNotificaton();
    // Running the generation twice still leaves eight, not sixteen, so each run replaces the
    // reminders that are already scheduled.
    KVLocalNotificationManager::generateAllLocalNotificaton();
    EXPECT_EQ(app.scheduledLocalNotifications().size(), 8);
    Application::setLegacyNotificationInterface(false);
}

TEST(Reminders, TextsComeFromTheStringsTable)
{
    ScopedDataFolder folder;
    Application::setLegacyNotificationInterface(true);
    QTranslator portuguese;
    ASSERT_TRUE(portuguese.load(QStringLiteral(":/strings/mirrel_pt.qm")));
    QCoreApplication::installTranslator(&portuguese);
    Application app;
    KVLocalNotificationManager::generateAllLocalNotificaton();
    // The translator is removed straight after generation, yet the Portuguese texts remain,
    // because the texts are fixed when a reminder is scheduled.
    QCoreApplication::removeTranslator(&portuguese);
    Application::setLegacyNotificationInterface(false);
    ASSERT_EQ(app.scheduledLocalNotifications().size(), 8);
    EXPECT_EQ(app.scheduledLocalNotifications().first().alertBody, QStringLiteral("Vamos jogar de novo."));
    EXPECT_EQ(app.scheduledLocalNotifications().first().alertAction, QStringLiteral("Abrir"));
}

} // namespace
