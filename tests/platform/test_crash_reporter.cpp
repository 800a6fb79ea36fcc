#include "platform/clients/CrashReporter.h"
#include "support/ScopedDataFolder.h"

#include "crash_report.pb-c.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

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

// A whole report of a crash by SIGSEGV, as the handlers write it.
QByteArray wholeReport()
{
    Mirrel__CrashReport report = MIRREL__CRASH_REPORT__INIT;
    report.format = 1;
    report.has_signal = 1;
    report.signal = SIGSEGV;
    QByteArray whole(int(CrashReporter::kHeaderBytes + mirrel__crash_report__get_packed_size(&report)), '\0');
    const size_t size = mirrel__crash_report__pack(&report, reinterpret_cast<uint8_t*>(whole.data()) + 8);
    whole.replace(0, 8, QByteArray(CrashReporter::kMagic, 4) + QByteArray(1, char(size)) + QByteArray(3, '\0'));
    return whole;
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
    Mirrel__CrashReport* report
        = mirrel__crash_report__unpack(nullptr, size_t(bytes.size() - CrashReporter::kHeaderBytes),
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
    const QByteArray header
        = QByteArray(CrashReporter::kMagic, 4) + QByteArray("\x64\x00\x00\x00", 4); // says 100 bytes
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.report", QByteArray()},
        {"cut-in-header.report", QByteArray("MCR")},
        {"cut-in-body.report", header + QByteArray(10, '\x08')},
        {"not-a-report.report", QByteArray("hello, this is not a crash report")},
        {"bad-message.report",
            QByteArray(CrashReporter::kMagic, 4) + QByteArray("\x03\x00\x00\x00", 4) + "\xff\xff\xff"},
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

// A well-formed report whose packed message is `size` bytes, with its file header.
QByteArray reportOfPackedSize(size_t size)
{
    Mirrel__CrashReport report = MIRREL__CRASH_REPORT__INIT;
    report.format = 1;
    report.has_signal = true;
    report.signal = SIGSEGV;
    std::string text;
    // The text's length moves the packed size one byte at a time, except where its
    // own length field grows a byte: then the next length is tried.
    for (size_t n = size > 64 ? size - 64 : 0; n <= size; ++n) {
        text.assign(n, 'x');
        report.exception = text.data();
        if (mirrel__crash_report__get_packed_size(&report) == size)
            break;
    }
    if (mirrel__crash_report__get_packed_size(&report) != size)
        return {};
    QByteArray bytes(CrashReporter::kHeaderBytes + qsizetype(size), '\0');
    mirrel__crash_report__pack(&report, reinterpret_cast<uint8_t*>(bytes.data()) + CrashReporter::kHeaderBytes);
    std::memcpy(bytes.data(), CrashReporter::kMagic, 4);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((size >> (8 * i)) & 0xff);
    return bytes;
}

// A report is handed on only up to the largest size the game writes; one past it
// is not the game's own and is set aside unread, however well-formed.
TEST_F(CrashReports, AReportLargerThanTheGameWritesIsSetAside)
{
    const struct {
        const char* name;
        size_t packed;
        bool sent;
    } cases[] = {
        {"largest.report", size_t(CrashReporter::kMaxPackedBytes), true},
        {"one-byte-more.report", size_t(CrashReporter::kMaxPackedBytes) + 1, false},
        {"far-larger.report", size_t(CrashReporter::kMaxPackedBytes) * 64, false},
    };
    QDir().mkpath(CrashReporter::pendingFolder());
    for (const auto& c : cases) {
        const QByteArray bytes = reportOfPackedSize(c.packed);
        ASSERT_FALSE(bytes.isEmpty()) << c.name;
        QFile f(QDir(CrashReporter::pendingFolder()).filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    LogCapture log;
    CrashReporter::sendPendingReports();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reportsIn(CrashReporter::sentFolder()).contains(c.name), c.sent);
        EXPECT_EQ(reportsIn(CrashReporter::damagedFolder()).contains(c.name), !c.sent);
        EXPECT_EQ(log.contains(QStringLiteral("Crash report %1 is truncated or damaged").arg(c.name)), !c.sent);
    }
}

// A game that crashes at every launch hands on a report each time; only the
// newest are kept, in the sent reports as in those set aside.
TEST_F(CrashReports, OnlyTheNewestHandedOnOrSetAsideReportsAreKept)
{
    const QByteArray whole = wholeReport();

    const int kept = CrashReporter::kKeptReports;
    const struct {
        const char* name;
        QString folder;
        QByteArray pending;
    } cases[] = {
        {"sent", CrashReporter::sentFolder(), whole},
        {"set aside", CrashReporter::damagedFolder(), QByteArray("not a report")},
    };
    const QDateTime longAgo = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier runs' reports, one a day, and this run's pending one.
        QDir().mkpath(c.folder);
        for (int day = 0; day < kept + 5; ++day) {
            QFile old(QDir(c.folder).filePath(QStringLiteral("crash-day%1.report").arg(day, 3, 10, QLatin1Char('0'))));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(whole);
            old.flush();
            old.setFileTime(longAgo.addDays(day), QFileDevice::FileModificationTime);
        }
        QDir().mkpath(CrashReporter::pendingFolder());
        QFile pending(QDir(CrashReporter::pendingFolder()).filePath("crash-latest.report"));
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
        pending.write(c.pending);
        pending.close();

        CrashReporter::sendPendingReports();
        const QStringList left = reportsIn(c.folder);
        EXPECT_EQ(left.size(), kept);
        EXPECT_TRUE(left.contains("crash-latest.report"));
        // The six oldest went: days 0 to 5.
        EXPECT_FALSE(left.contains("crash-day005.report"));
        EXPECT_TRUE(left.contains("crash-day006.report"));
    }
}

// The crash folders are held to the rule of every data file: a link at any level is
// never followed. A link laid in place of crashes/, or of one of its folders, is set
// aside; nothing in the folder it points to is read, moved or deleted, and the
// reports go to folders of the game's own.
TEST_F(CrashReports, LinksInTheCrashFoldersAreNeverFollowed)
{
    const QByteArray report = wholeReport();
    const struct {
        const char* link;    // the name inside the data folder that is a link
        const char* outside; // what the folder it points to holds, as FOLDER/NAME
        int outsideReports;
    } cases[] = {
        {"crashes/sent", "", CrashReporter::kKeptReports + 5},
        {"crashes/damaged", "", CrashReporter::kKeptReports + 5},
        {"crashes/pending", "", 3},
        {"crashes", "sent/", CrashReporter::kKeptReports + 5},
        {"crashes", "pending/", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " -> " + c.outside);
        ScopedDataFolder data;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QString::fromLatin1(c.outside));
        ASSERT_TRUE(QDir().mkpath(target));
        for (int i = 0; i < c.outsideReports; ++i) {
            QFile f(QDir(target).filePath(QStringLiteral("crash-%1.report").arg(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(i % 2 ? report : QByteArray("not a report"));
        }
        ASSERT_TRUE(QDir().mkpath(data.file("crashes")));
        QDir().rmdir(data.file(QString::fromLatin1(c.link)));
        ASSERT_TRUE(QFile::link(elsewhere.path(), data.file(QString::fromLatin1(c.link))));
        // One report of the game's own, when its folder is its own.
        const QString link = data.file(QString::fromLatin1(c.link));
        if (std::strcmp(c.link, "crashes") != 0 && std::strcmp(c.link, "crashes/pending") != 0) {
            QDir().mkpath(data.file("crashes/pending"));
            QFile own(data.file("crashes/pending/crash-own.report"));
            ASSERT_TRUE(own.open(QIODevice::WriteOnly));
            own.write(report);
        }

        CrashReporter::startWithAPIKey(QString(40, QLatin1Char('c')));

        EXPECT_EQ(reportsIn(target).size(), c.outsideReports) << "reports elsewhere moved, added or deleted";
        for (const char* level : {"crashes", "crashes/pending", "crashes/sent", "crashes/damaged"}) {
            const QFileInfo info(data.file(QString::fromLatin1(level)));
            EXPECT_FALSE(info.isSymLink()) << level;
        }
        const QStringList kept = QFileInfo(link).dir().entryList(
            {QFileInfo(link).fileName() + ".damaged-*"}, QDir::AllEntries | QDir::System);
        EXPECT_EQ(kept.size(), 1) << "the link is kept aside";
        EXPECT_TRUE(QFileInfo(CrashReporter::pendingFolder()).isDir());
    }
}

} // namespace
