#include "app/AppDelegate.h"
#include "platform/system/ServiceCalls.h"
#include "platform/ui/Application.h"
#include "support/ScopedDataFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using platform::Application;

namespace {

const char* const kLaunchFolder = "MIRREL_TEST_LAUNCH_FOLDER";
const char* const kCallsFile = "/start-up-calls.txt";

// One launch of the game in a process of its own, as SecondLaunch starts it: the
// start-up runs once per process, so each launch needs a fresh one. It writes the
// calls of its start-up next to the data it leaves for the next launch.
TEST(LaunchProcessChild, DISABLED_RunsTheStartUpInTheFolderItIsGiven)
{
    const QByteArray folder = qgetenv(kLaunchFolder);
    ASSERT_FALSE(folder.isEmpty());
    qputenv("MIRREL_DATA_DIR", folder);
    platform::clearServiceCalls();
    Application app;
    app.setDelegate(&AppDelegate::shared());
    EXPECT_TRUE(app.finishLaunching());
    app.setDelegate(nullptr);
    QFile calls(QString::fromUtf8(folder) + QLatin1String(kCallsFile));
    ASSERT_TRUE(calls.open(QIODevice::WriteOnly));
    calls.write(platform::serviceCalls().join(QLatin1Char('\n')).toUtf8());
}

// Launches the game once in a new process on the folder; answers its start-up calls.
QStringList launchInANewProcess(const ScopedDataFolder& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kLaunchFolder), folder.path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=LaunchProcessChild.DISABLED_RunsTheStartUpInTheFolderItIsGiven")});
    EXPECT_TRUE(process.waitForFinished(-1));
    const QByteArray output = process.readAll();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(process.exitCode(), 0) << output.constData();
    QFile calls(folder.path() + QLatin1String(kCallsFile));
    if (!calls.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(calls.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The first launch asks for notifications and has no answer yet, so it makes no
// reminders; the second has the answer and replaces them right after registering
// for pushes, counted from that launch.
TEST(SecondLaunch, StartUpReplacesTheRemindersRightAfterThePushRegistration)
{
    ScopedDataFolder folder;
    const QStringList first = launchInANewProcess(folder);
    ASSERT_TRUE(first.contains("app:registerForRemoteNotifications")) << first.join(", ").toStdString();
    EXPECT_FALSE(first.contains("app:scheduleLocalNotification"));
    EXPECT_FALSE(first.contains("app:cancelAllLocalNotifications"));
    EXPECT_TRUE(Application().scheduledLocalNotifications().isEmpty());

    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QStringList second = launchInANewProcess(folder);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    QStringList expected = first;
    QStringList reminders{"app:cancelAllLocalNotifications"};
    for (int i = 0; i < 8; ++i)
        reminders.append("app:scheduleLocalNotification");
    const qsizetype at = expected.indexOf("app:registerForRemoteNotifications") + 1;
    for (qsizetype i = 0; i < reminders.size(); ++i)
        expected.insert(at + i, reminders[i]);
    EXPECT_EQ(second, expected);

    const QList<platform::LocalNotification> scheduled = Application().scheduledLocalNotifications();
    const int days[] = {1, 7, 15, 30, 60, 90, 120, 150};
    ASSERT_EQ(scheduled.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_GE(scheduled[i].fireDate, before.addSecs(qint64(days[i]) * 86400)) << days[i];
        EXPECT_LE(scheduled[i].fireDate, after.addSecs(qint64(days[i]) * 86400)) << days[i];
    }
}

} // namespace
