/*
 * Tests that a bundled config, or the saved reminders file, which is missing, is a JSON array, or
 * is cut short, gives an empty result and logs exactly one line saying why. The reminders case
 * builds a fresh data folder per case and reads through a new Application, which loads
 * notifications.json.
 */
#include "platform/storage/Config.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Application.h"
#include "support/ScopedDataFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A service's identifiers that cannot be used are logged with the reason, and
// the service gets none.
TEST(Config, AFileThatIsNoObjectSaysWhatIsWrongWithIt)
{
    const struct {
        const char* name; // bundled with this test program
        const char* said;
    } cases[] = {
        {"shape-array", "Config shape-array cannot be read: it holds a JSON array, not an object"},
        {"shape-cut", "Config shape-cut cannot be read: unterminated object at byte "},
        {"shape-none", "Config shape-none is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is opened inside the loop so each case counts only its own lines.
        LogCapture log;
        EXPECT_TRUE(platform::configValue(c.name, "appKey").isEmpty());
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(c.said)) << log.lines().first().toStdString();
    }
}

TEST(Config, RemindersThatAreNoObjectSayWhatIsWrongWithThem)
{
    const struct {
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"[]", "Reminders cannot be read: it holds a JSON array, not an object"},
        {"{\"scheduled\": [", "Reminders cannot be read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.constData());
        ScopedDataFolder folder;
        // The file is written into this case's scoped data folder before the Application that
        // reads it exists.
        QFile file(platform::dataPath("notifications.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        LogCapture log;
        platform::Application app;
        EXPECT_TRUE(app.scheduledLocalNotifications().isEmpty());
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(c.said)) << log.lines().first().toStdString();
        // A generic parser text such as "no error occurred" must never stand in for the real
        // reason.
        EXPECT_FALSE(log.contains("no error occurred"));
    }
}

} // namespace
