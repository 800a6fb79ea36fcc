#include "platform/CrashReporter.h"
#include "support/ScopedDataFolder.h"

#include "crash_report.pb-c.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::CrashReporter;

namespace {

QStringList reportsIn(const QString& folder)
{
    return QDir(folder).entryList({"*.report"}, QDir::Files);
}

[[noreturn]] void breakTheTable()
{
    throw std::runtime_error("the table broke");
}

// Nothing may catch it: the exception meets std::terminate.
void breakTheTableUncaught() noexcept
{
    breakTheTable();
}

class CrashReports : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    ScopedDataFolder folder;
};

TEST_F(CrashReports, AFatalSignalLeavesAReportThatTheNextLaunchSends)
{
    EXPECT_EXIT(
        {
            CrashReporter::startWithAPIKey(QString(40, QLatin1Char('a')));
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    ASSERT_EQ(reportsIn(CrashReporter::pendingFolder()).size(), 1);

    LogCapture log;
    CrashReporter::sendPendingReports();
    EXPECT_TRUE(reportsIn(CrashReporter::pendingFolder()).isEmpty());
    ASSERT_EQ(reportsIn(CrashReporter::sentFolder()).size(), 1);
    EXPECT_TRUE(log.contains("sent (signal 11)")) << log.lines().join('\n').toStdString();
}

TEST_F(CrashReports, AnUncaughtExceptionIsReportedWithItsText)
{
    EXPECT_EXIT(
        {
            CrashReporter::startWithAPIKey(QString(40, QLatin1Char('b')));
            breakTheTableUncaught();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const QStringList files = reportsIn(CrashReporter::pendingFolder());
    ASSERT_EQ(files.size(), 1);
    QFile file(QDir(CrashReporter::pendingFolder()).filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), CrashReporter::kHeaderBytes);
    EXPECT_EQ(bytes.left(4), QByteArray(CrashReporter::kMagic, 4));
    Mirrel__CrashReport* report = mirrel__crash_report__unpack(
        nullptr, size_t(bytes.size() - CrashReporter::kHeaderBytes),
        reinterpret_cast<const uint8_t*>(bytes.constData()) + CrashReporter::kHeaderBytes);
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->has_signal); // one report, not a second for the abort that follows
    EXPECT_STREQ(report->exception, "the table broke");
    EXPECT_GT(report->n_frames, 0u);
    mirrel__crash_report__free_unpacked(report, nullptr);
}

TEST_F(CrashReports, TruncatedOrDamagedReportsAreLoggedAndSetAside)
{
    QDir().mkpath(CrashReporter::pendingFolder());
    const QByteArray header = QByteArray(CrashReporter::kMagic, 4) + QByteArray("\x64\x00\x00\x00", 4); // says 100 bytes
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.report", QByteArray()},
        {"cut-in-header.report", QByteArray("MCR")},
        {"cut-in-body.report", header + QByteArray(10, '\x08')},
        {"not-a-report.report", QByteArray("hello, this is not a crash report")},
        {"bad-message.report", QByteArray(CrashReporter::kMagic, 4) + QByteArray("\x03\x00\x00\x00", 4) + "\xff\xff\xff"},
    };
    for (const auto& c : cases) {
        QFile f(QDir(CrashReporter::pendingFolder()).filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
    }
    LogCapture log;
    CrashReporter::sendPendingReports();
    EXPECT_TRUE(reportsIn(CrashReporter::pendingFolder()).isEmpty());
    EXPECT_TRUE(reportsIn(CrashReporter::sentFolder()).isEmpty());
    EXPECT_EQ(reportsIn(CrashReporter::damagedFolder()).size(), int(std::size(cases)));
    for (const auto& c : cases)
        EXPECT_TRUE(log.contains(QStringLiteral("Crash report %1 is truncated or damaged").arg(c.name))) << c.name;
}

} // namespace
