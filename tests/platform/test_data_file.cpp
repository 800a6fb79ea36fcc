#include "platform/DataFile.h"
#include "platform/Log.h"
#include "platform/PersistentStoreCoordinator.h"
#include "support/ScopedDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList damagedCopies(const QString& folder, const QString& name)
{
    return QDir(folder).entryList({name + QStringLiteral(".damaged-*")}, QDir::Files);
}

// A file the game cannot make sense of is moved aside whole, never written over,
// with one line saying what is wrong and where it went.
TEST(DataFile, ReadingTellsAGoodFileFromAMissingOrDamagedOne)
{
    const struct {
        const char* name;
        std::optional<QByteArray> bytes; // none: no file at all
        bool read;
        const char* said; // the start of the one line logged, or nothing
    } cases[] = {
        {"an object", QByteArray(R"({"alias": "Ana"})"), true, nullptr},
        {"missing", std::nullopt, false, nullptr},
        {"cut short", QByteArray(R"({"alias": "An)"), false, "Saved data cannot be read: "},
        {"not JSON", QByteArray("\xff\xfe\x00garbage", 10), false, "Saved data cannot be read: "},
        {"an array", QByteArray("[1, 2]"), false, "Saved data cannot be read: it holds a JSON array, not an object"},
        {"empty", QByteArray(""), false, "Saved data cannot be read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder folder;
        const QString path = folder.file("saved.json");
        if (c.bytes)
            put(path, *c.bytes);
        LogCapture log;
        bool missing = false;
        const std::optional<QJsonObject> read
            = platform::readJsonFile(path, platform::lcApp(), "Saved data", platform::IfDamaged::KeepAside, &missing);
        EXPECT_EQ(read.has_value(), c.read);
        EXPECT_EQ(missing, !c.bytes);
        if (read) {
            EXPECT_EQ(read->value("alias").toString(), "Ana");
        }
        const QStringList kept = damagedCopies(folder.path(), "saved.json");
        if (!c.said) {
            EXPECT_TRUE(log.lines().isEmpty());
            EXPECT_TRUE(kept.isEmpty());
            continue;
        }
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(c.said)) << log.lines().first().toStdString();
        EXPECT_FALSE(log.contains("no error occurred"));
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(log.lines().first().endsWith("; kept as " + folder.file(kept.first())));
        EXPECT_EQ(contentsOf(folder.file(kept.first())), *c.bytes);
        EXPECT_FALSE(QFile::exists(path)); // the next write starts afresh
    }
}

TEST(DataFile, ABundledFileThatIsDamagedStaysWhereItIs)
{
    ScopedDataFolder folder;
    const QString path = folder.file("bundled.json");
    put(path, "[]");
    LogCapture log;
    EXPECT_FALSE(
        platform::readJsonFile(path, platform::lcConfig(), "Config bundled", platform::IfDamaged::LeaveInPlace));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().first(), "Config bundled cannot be read: it holds a JSON array, not an object");
    EXPECT_EQ(contentsOf(path), "[]");
    EXPECT_TRUE(damagedCopies(folder.path(), "bundled.json").isEmpty());
}

TEST(DataFile, ADamagedIniFileIsMovedAsideBeforeSettingsOpenIt)
{
    const struct {
        const char* name;
        QByteArray bytes;
        bool damaged;
    } cases[] = {
        {"well-formed", "[General]\nuses=3\n", false},
        {"section not closed", "[General\nuses=3\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder folder;
        const QString path = folder.file("counts.ini");
        put(path, c.bytes);
        LogCapture log;
        EXPECT_TRUE(platform::checkIniFile(path, platform::lcRating(), "Counts"));
        const QStringList kept = damagedCopies(folder.path(), "counts.ini");
        ASSERT_EQ(kept.size(), c.damaged ? 1 : 0);
        ASSERT_EQ(log.lines().size(), c.damaged ? 1 : 0);
        EXPECT_EQ(QFile::exists(path), !c.damaged);
        if (c.damaged) {
            EXPECT_TRUE(
                log.lines().first().startsWith("Counts cannot be read: it is not a well-formed INI file; kept as "));
            EXPECT_EQ(contentsOf(folder.file(kept.first())), c.bytes);
        }
    }
}

// The file is replaced whole or not at all: a write that fails half way (here the
// file-size limit stops it) leaves the old file as it was and no part-written file.
// A damaged file that cannot be moved aside stays where it is, whole, and is said
// to be damaged and nothing more: no line names a kept copy that is not there.
// These names are as long as a file name may be, so the stamped name is too long
// and the move fails as it would in a folder the game may not write to (for root too).
TEST(DataFile, ADamagedFileThatCannotBeMovedAsideIsNotSaidToBeKept)
{
    enum class Kind { Json, Ini, Store };
    const struct {
        const char* name;
        Kind kind;
        int nameLength;
        bool journal;
    } cases[] = {
        {"a JSON data file", Kind::Json, 255, false},
        {"a settings file", Kind::Ini, 255, false},
        {"the records store", Kind::Store, 255, false},
        // The store itself could move, but its journal's stamped name is too long:
        // the store stays beside its journal, as the two are read together.
        {"the records store with a journal that cannot follow", Kind::Store, 225, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder folder;
        const QString path = folder.file(QString(c.nameLength - 5, QLatin1Char('d')) + QStringLiteral(".file"));
        const QByteArray bytes = c.kind == Kind::Ini ? "[General\nuses=3\n" : "{neither JSON nor a store";
        ASSERT_NO_FATAL_FAILURE(put(path, bytes));
        if (c.journal) {
            ASSERT_NO_FATAL_FAILURE(put(path + "-journal", "journal"));
        }
        LogCapture log;
        switch (c.kind) {
        case Kind::Json: EXPECT_FALSE(platform::readJsonFile(path, platform::lcGameCenter(), "Saved data")); break;
        case Kind::Ini: EXPECT_FALSE(platform::checkIniFile(path, platform::lcSettings(), "Settings")); break;
        case Kind::Store: EXPECT_EQ(platform::PersistentStoreCoordinator::moveStoreAside(path), QString()); break;
        }
        EXPECT_FALSE(log.contains("kept as")) << log.lines().join('\n').toStdString();
        if (c.kind != Kind::Store) {
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines().first().contains(" cannot be read: ")) << log.lines().first().toStdString();
        }
        EXPECT_EQ(contentsOf(path), bytes);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), c.journal ? 2 : 1);
        if (c.journal) {
            EXPECT_EQ(contentsOf(path + "-journal"), "journal");
        }
    }
}

TEST(DataFile, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    const QByteArray before = R"({"alias": "Ana"})";
    const struct {
        const char* name;
        rlim_t sizeLimit; // RLIM_INFINITY: none
        bool written;
    } cases[] = {
        {"room enough", RLIM_INFINITY, true},
        {"stopped half way", 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder folder;
        const QString path = folder.file("saved.json");
        put(path, before);
        QJsonObject large{{"alias", QString(4096, QLatin1Char('x'))}};

        rlimit previous{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        limited.rlim_cur = std::min(c.sizeLimit, previous.rlim_max);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        LogCapture log;
        const bool written = platform::writeJsonFile(path, large, platform::lcApp(), "Saved data");
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_EQ(written, c.written);
        EXPECT_EQ(contentsOf(path), c.written ? QJsonDocument(large).toJson() : before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.json"});
        ASSERT_EQ(log.lines().size(), c.written ? 0 : 1);
        if (!c.written) {
            EXPECT_TRUE(log.lines().first().startsWith("Saved data cannot be saved: "));
        }
    }
}

// QT_LOGGING_RULES switch an area off without silencing the others.
TEST(Log, AnAreaSwitchedOffLogsNothing)
{
    QLoggingCategory::setFilterRules(QStringLiteral("mirrel.push=false"));
    LogCapture log;
    platform::log(platform::lcPush(), "Push line");
    platform::log(platform::lcStore(), "Store line");
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(log.lines(), QStringList{"Store line"});
}

// What the program writes to stderr while one of these lives.
class StderrCapture {
public:
    StderrCapture()
    {
        if (!m_file.open())
            return;
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written so far; the capture ends.
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

Q_LOGGING_CATEGORY(lcElsewhere, "elsewhere.area")

// On stderr a line of the game's names the game and its area, whether it came
// through log() or straight through Qt's logging; an area switched off writes
// nothing, and messages of other categories never take the game's form.
TEST(Log, StderrLinesNameTheGameAndTheArea)
{
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Mirrel"));
    StderrCapture err;
    platform::log(platform::lcStore(), QStringLiteral("Saved 3 records, 100%% sure"));
    qCWarning(platform::lcPush).noquote() << "No socket";
    QLoggingCategory::setFilterRules(QStringLiteral("mirrel.audio=false"));
    platform::log(platform::lcAudio(), QStringLiteral("Not shown"));
    QLoggingCategory::setFilterRules(QString());
    qCWarning(lcElsewhere) << "Some other library";
    platform::log(platform::lcCrash(), QString::fromUtf8("Zo\u00eb \u2014 d\u00e9j\u00e0"));
    const QStringList lines = err.text().split(QLatin1Char('\n'));
    QCoreApplication::setApplicationName(name);

    QStringList ours;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("Mirrel")))
            ours << line;
    EXPECT_EQ(ours,
        QStringList({"Mirrel [store]: Saved 3 records, 100%% sure", "Mirrel [push]: No socket",
            QString::fromUtf8("Mirrel [crash]: Zo\u00eb \u2014 d\u00e9j\u00e0")}));
}

} // namespace
