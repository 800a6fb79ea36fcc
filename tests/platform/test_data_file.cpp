// The game's data files, also as another user, or a careless one, may leave them:
// links in place of files, folders in place of locks, a folder others can write,
// a full disk.
#include "platform/clients/AnalyticsClient.h"
#include "platform/clients/CloudBackend.h"
#include "platform/clients/ConversionReporter.h"
#include "platform/clients/CrashReporter.h"
#include "platform/clients/GameCenterStore.h"
#include "platform/clients/RatingPrompt.h"
#include "platform/clients/SocialClient.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/DeviceToken.h"
#include "platform/storage/IniUserDefaults.h"
#include "platform/storage/PersistentStoreCoordinator.h"
#include "platform/storage/ReminderStore.h"
#include "platform/system/Log.h"
#include "support/ScopedDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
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
    // A link kept aside counts, dangling or not.
    return QDir(folder).entryList({name + QStringLiteral(".damaged-*")}, QDir::AllEntries | QDir::System);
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

// The same for a link in a data file's place: when it cannot be moved aside, the
// line says so, and names no kept copy.
TEST(DataFile, ALinkThatCannotBeMovedAsideIsNotSaidToBeKept)
{
    ScopedDataFolder folder;
    const QString name = QString(250, QLatin1Char('l')) + QStringLiteral(".json");
    const QString path = folder.file(name);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path));
    LogCapture log;
    EXPECT_TRUE(platform::keepLinkOut(path, platform::lcApp(), "Saved"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith("Saved cannot be read: ")) << log.lines().first().toStdString();
    EXPECT_FALSE(log.contains("kept as")) << log.lines().first().toStdString();
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << "left where it was";
    EXPECT_TRUE(damagedCopies(folder.path(), name).isEmpty());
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

bool isLink(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isPlainFile(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

mode_t modeOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(DataFolder, OnlyAFolderOfThePlayersOwnThatNoOneElseCanWriteIsUsed)
{
    // Made by the game: the player's alone even where the umask would share it.
    {
        QTemporaryDir parent;
        const QByteArray previous = qgetenv("MIRREL_DATA_DIR");
        const QString folder = parent.filePath("deep/Mirrel");
        qputenv("MIRREL_DATA_DIR", folder.toUtf8());
        const mode_t umask = ::umask(002);
        EXPECT_EQ(platform::dataFolder(), folder);
        ::umask(umask);
        EXPECT_EQ(modeOf(folder), mode_t(0700));
        EXPECT_EQ(platform::dataFolderProblem(), QString());
        qputenv("MIRREL_DATA_DIR", previous);
    }
    const struct {
        const char* name;
        mode_t mode;
        const char* problem; // none: usable
    } cases[] = {
        {"the player's alone", 0700, nullptr},
        {"readable by all", 0755, nullptr},
        {"writable by the group", 0770, "other users can write to it"},
        {"writable by all", 0777, "other users can write to it"},
        {"writable by all, sticky", 01777, "other users can write to it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder folder;
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), c.mode), 0);
        const QString problem = platform::dataFolderProblem();
        if (c.problem)
            EXPECT_TRUE(problem.startsWith(c.problem)) << problem.toStdString();
        else
            EXPECT_EQ(problem, QString());
    }
    {
        SCOPED_TRACE("a file in its place");
        QTemporaryDir parent;
        put(parent.filePath("data"), "not a folder");
        const QByteArray previous = qgetenv("MIRREL_DATA_DIR");
        qputenv("MIRREL_DATA_DIR", parent.filePath("data").toUtf8());
        EXPECT_EQ(platform::dataFolderProblem(), "it is not a folder");
        qputenv("MIRREL_DATA_DIR", previous);
    }
    {
        // The desktop's own place, made group-writable by an earlier version: still
        // the player's, so it is made theirs alone and used.
        SCOPED_TRACE("the desktop's place, shared with the group");
        QTemporaryDir home;
        const QByteArray previous = qgetenv("MIRREL_DATA_DIR");
        const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
        qunsetenv("MIRREL_DATA_DIR");
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        const QString folder = platform::dataFolder();
        EXPECT_TRUE(folder.startsWith(home.path())) << folder.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0775), 0);
        EXPECT_EQ(platform::dataFolderProblem(), QString());
        EXPECT_EQ(modeOf(folder), mode_t(0755));
        qputenv("XDG_DATA_HOME", previousHome);
        qputenv("MIRREL_DATA_DIR", previous);
    }
    if (::geteuid() == 0) {
        SCOPED_TRACE("another user's");
        ScopedDataFolder folder;
        ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), 65534, 65534), 0);
        EXPECT_EQ(platform::dataFolderProblem(), "it belongs to another user");
    }
}

// Every file the game writes in the data folder, as the game writes it.
struct Writer {
    const char* file;
    std::function<void()> write;
};

const Writer kWriters[] = {
    {"UserDefaults.ini",
        [] {
            platform::IniUserDefaults defaults(platform::dataPath("UserDefaults.ini"));
            defaults.setValue("galdrent.Mirrel.UserName", "Ana");
            defaults.synchronize();
        }},
    {"rating.ini", [] { platform::RatingPrompt::sharedInstance().appLaunched(false); }},
    {"conversion.ini",
        [] {
            platform::ConversionReporter::reportWithConversionID_label_value_isRepeatable("id", "label", "1", false);
        }},
    {"conversion-reports.jsonl",
        [] {
            platform::ConversionReporter::reportWithConversionID_label_value_isRepeatable("id", "label", "1", true);
        }},
    {"notifications.json", [] { platform::saveReminderState({}); }},
    {"GameCenter.json",
        [] {
            platform::writeGameCenterStore(QJsonObject{{"alias", "Ana"}});
        }},
    {"device-token", [] { platform::deviceToken(); }},
    {"installation.json",
        [] {
            platform::Installation installation;
            installation.setDeviceTokenFromData(QByteArray(32, 'k'));
            installation.saveInBackground();
            platform::Installation::waitForSaves();
        }},
    {"backend-events.jsonl", [] { platform::CloudBackend::shared().trackAppOpenedWithLaunchOptions({}); }},
    {"social-activations.jsonl",
        [] {
            platform::SocialClient::shared().setDefaultAppID("app");
            platform::SocialClient::shared().activateApp();
            platform::SocialClient::shared().setDefaultAppID({});
        }},
    {"analytics-hits.jsonl",
        [] {
            platform::AnalyticsClient& analytics = platform::AnalyticsClient::sharedInstance();
            analytics.resetForTesting();
            analytics.trackerWithTrackingId("UA-1-1")->send(platform::AnalyticsClient::screenView());
            analytics.dispatch();
            analytics.resetForTesting();
        }},
};

// A link in place of a data file, to a file of the player's or to nowhere yet: the
// game writes neither through it nor at its end, and keeps the link aside.
TEST(DataFolder, ALinkInPlaceOfADataFileIsKeptAsideAndNeverWrittenThrough)
{
    for (const Writer& w : kWriters) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(w.file) + (dangling ? ", dangling link" : ", link to a file"));
            QTemporaryDir elsewhere;
            const QString target = elsewhere.filePath("profile");
            const QByteArray precious = "the player's own file\n";
            if (!dangling)
                put(target, precious);
            ScopedDataFolder folder;
            const QString path = folder.file(w.file);
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
            LogCapture log;
            w.write();

            if (dangling)
                EXPECT_FALSE(QFile::exists(target));
            else
                EXPECT_EQ(contentsOf(target), precious);
            EXPECT_TRUE(isPlainFile(path)); // written afresh, as the game's own
            const QStringList kept = damagedCopies(folder.path(), w.file);
            ASSERT_EQ(kept.size(), 1);
            EXPECT_TRUE(isLink(folder.file(kept.first())));
            EXPECT_TRUE(log.contains("it is a link, which the game does not follow"))
                << log.lines().join('\n').toStdString();
        }
    }
}

// A settings, rating or conversion file the game reads is not read through a link.
TEST(DataFolder, ALinkInPlaceOfAFileTheGameReadsIsNotRead)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("secrets.ini");
    put(target, "[General]\ngaldrent.Mirrel.UserName=Secret\ngaldrent.Mirrel.UserCheck=true\n");
    ScopedDataFolder folder;
    const QString path = folder.file("UserDefaults.ini");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    LogCapture log;
    const platform::IniUserDefaults defaults(path);
    EXPECT_FALSE(defaults.valueForKey("galdrent.Mirrel.UserName").isValid());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(damagedCopies(folder.path(), "UserDefaults.ini").size(), 1);
    EXPECT_EQ(log.lines().size(), 1);
}

// What a careless hand or a hostile program can leave in a lock's place: each is
// kept aside as damaged, like anything else in a data file's place, and the save
// goes through, for the settings as for the rating and conversion counts.
TEST(DataFolder, AThingInALocksPlaceIsKeptAsideAndTheSaveGoesThrough)
{
    const struct {
        const char* name;
        std::function<void(const QString& lockPath)> lay;
    } obstacles[] = {
        {"a folder", [](const QString& lock) { QDir().mkdir(lock); }},
        {"a folder with a file in it",
            [](const QString& lock) {
                QDir().mkdir(lock);
                put(lock + "/inside", "x");
            }},
        {"a dangling link",
            [](const QString& lock) { ::symlink("/nonexistent/mirrel-lock", QFile::encodeName(lock).constData()); }},
        {"a link to a file",
            [](const QString& lock) { ::symlink("/etc/passwd", QFile::encodeName(lock).constData()); }},
        {"a pipe", [](const QString& lock) { ::mkfifo(QFile::encodeName(lock).constData(), 0600); }},
    };
    const struct {
        const char* file;
        std::function<bool()> save;
        std::function<bool()> saved;
    } savers[] = {
        {"UserDefaults.ini",
            [] {
                platform::IniUserDefaults defaults(platform::dataPath("UserDefaults.ini"));
                defaults.setValue("galdrent.Mirrel.UserName", "Ana");
                return defaults.synchronize();
            },
            [] {
                return platform::IniUserDefaults(platform::dataPath("UserDefaults.ini"))
                           .valueForKey("galdrent.Mirrel.UserName")
                           .toString()
                    == "Ana";
            }},
        {"rating.ini",
            [] {
                platform::RatingPrompt::sharedInstance().appLaunched(false);
                return true;
            },
            [] { return platform::RatingPrompt::sharedInstance().useCount() == 1; }},
        {"conversion.ini",
            [] {
                platform::ConversionReporter::reportWithConversionID_label_value_isRepeatable("id", "l", "1", false);
                return true;
            },
            [] { return QFileInfo(platform::dataPath("conversion.ini")).isFile(); }},
    };
    for (const auto& w : savers) {
        for (const auto& o : obstacles) {
            SCOPED_TRACE(std::string(w.file) + ", " + o.name);
            ScopedDataFolder folder;
            o.lay(folder.file(QString::fromLatin1(w.file) + ".lock"));
            LogCapture log;
            EXPECT_TRUE(w.save()) << log.lines().join('\n').toStdString();
            EXPECT_TRUE(w.saved());
            EXPECT_EQ(damagedCopies(folder.path(), QString::fromLatin1(w.file) + ".lock").size(), 1);
            EXPECT_TRUE(log.contains(".lock")) << log.lines().join('\n').toStdString();
        }
    }
}

// A lock another game holds and does not let go fails the save after the bound,
// once logged; the changes wait for the next save, which goes through once the
// lock is free.
TEST(DataFolder, ALockHeldByAnotherGameFailsTheSaveInBoundedTimeOnceLoggedAndTheChangesWait)
{
    ScopedDataFolder folder;
    const QString path = folder.file("UserDefaults.ini");
    QLockFile held(path + ".lock");
    ASSERT_TRUE(held.tryLock());
    platform::IniUserDefaults defaults(path);
    defaults.setValue("galdrent.Mirrel.UserName", "Ana");
    LogCapture log;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_GE(timer.elapsed(), 2 * platform::kLockWaitMs - 100); // each save waited its turn
    // Far from Qt's own wait, which is endless; a bound, not a speed target.
    EXPECT_LT(timer.elapsed(), 15000);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains("another game holds its lock")) << log.lines().first().toStdString();
    EXPECT_FALSE(QFile::exists(path));

    held.unlock();
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(platform::IniUserDefaults(path).valueForKey("galdrent.Mirrel.UserName").toString(), "Ana");
}

// The rating and conversion counts go on without their save when their file is
// blocked by a folder, saying so once.
TEST(DataFolder, RatingAndConversionCountsGoOnPastABlockedFile)
{
    const struct {
        const char* name;
        const char* blocked;
        std::function<void()> use;
    } cases[] = {
        {"rating file", "rating.ini", [] { platform::RatingPrompt::sharedInstance().appLaunched(false); }},
        {"conversion file", "conversion.ini",
            [] {
                platform::ConversionReporter::reportWithConversionID_label_value_isRepeatable("id", "l", "1", false);
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder folder;
        ASSERT_TRUE(QDir().mkdir(folder.file(c.blocked)));
        LogCapture log;
        QElapsedTimer timer;
        timer.start();
        c.use();
        c.use();
        EXPECT_LT(timer.elapsed(), 10000);
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.lines().first().contains("a folder")) << log.lines().first().toStdString();
        EXPECT_TRUE(QFileInfo(folder.file(c.blocked)).isDir()); // left as the player made it
    }
}

// A full disk (here the file-size limit stands in for it) fails each save the same
// way: one line with the real reason, and the settings keep trying.
TEST(DataFolder, ASaveThatKeepsFailingSaysWhyOnceAndTheSettingsGetThroughLater)
{
    ScopedDataFolder folder;
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    limited.rlim_cur = 8;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    platform::IniUserDefaults defaults(folder.file("UserDefaults.ini"));
    LogCapture log;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    for (int i = 0; i < 10; ++i)
        platform::saveReminderState({});
    defaults.setValue("galdrent.Mirrel.UserName", "A name typed on a full disk");
    const bool savedWhileFull = defaults.synchronize();
    const bool savedAgainWhileFull = defaults.synchronize();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(savedWhileFull);
    EXPECT_FALSE(savedAgainWhileFull);
    const QStringList reminders = log.lines().filter("Reminders cannot be saved");
    ASSERT_EQ(reminders.size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(reminders.first().endsWith("File too large")) << reminders.first().toStdString();
    EXPECT_EQ(log.lines().filter("settings file").size(), 1) << log.lines().join('\n').toStdString();

    // Room again: the next flush writes the name, though nothing changed since.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(
        platform::IniUserDefaults(folder.file("UserDefaults.ini")).valueForKey("galdrent.Mirrel.UserName").toString(),
        "A name typed on a full disk");
    EXPECT_EQ(QDir(folder.path()).entryList({"UserDefaults.ini.*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A same-user program re-lays a link in a data file's place over and over while the
// game saves: whatever it catches, the save replaces the name in the data folder,
// and the file the link points to is never written.
TEST(DataFolder, ASaveNeverWritesThroughALinkLaidWhileItRuns)
{
    ScopedDataFolder folder;
    QTemporaryDir elsewhere;
    const QString decoy = elsewhere.filePath("decoy");
    const QByteArray precious = "the player's own file\n";
    put(decoy, precious);
    const QString path = folder.file("notifications.json");
    const QByteArray link = QFile::encodeName(path + ".laying");
    std::atomic<bool> done{false};
    std::thread layer([&] {
        while (!done) {
            ::symlink(QFile::encodeName(decoy).constData(), link.constData());
            ::rename(link.constData(), QFile::encodeName(path).constData());
        }
    });
    const LogCapture quiet;
    for (int i = 0; i < 300 && contentsOf(decoy) == precious; ++i)
        platform::writeFileAtomically(path, QByteArray("{}\n"), platform::lcReminders(), "Reminders");
    done = true;
    layer.join();
    EXPECT_EQ(contentsOf(decoy), precious);
    EXPECT_TRUE(isPlainFile(decoy));
}

// Every kind of write leaves its file to the player alone, or with the mode asked
// for, and never through a link: an atomic write, an appended log and a crash report.
TEST(DataFolder, EveryKindOfWriteMakesItsFileWithTheModeItShould)
{
    const mode_t mask = ::umask(022); // a desktop's usual mask, which would leave new files readable by all
    const struct {
        const char* name;
        std::function<void(const QString& path)> write;
        mode_t mode;
    } cases[] = {
        {"atomic, no mode asked",
            [](const QString& path) { platform::writeFileAtomically(path, "a", platform::lcApp(), "A file"); }, 0600},
        {"atomic, owner read only",
            [](const QString& path) {
                platform::writeFileAtomically(path, "a", platform::lcApp(), "A file", QFileDevice::ReadOwner);
            },
            0400},
        {"atomic, owner read and write",
            [](const QString& path) {
                platform::writeFileAtomically(
                    path, "a", platform::lcApp(), "A file", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            },
            0600},
        {"JSON",
            [](const QString& path) {
                platform::writeJsonFile(path, QJsonObject{{"a", 1}}, platform::lcApp(), "A file");
            },
            0600},
        {"appended",
            [](const QString& path) {
                QFile file;
                ASSERT_TRUE(platform::openForAppending(file, path, platform::lcApp(), "A log"));
                file.write("line\n");
            },
            0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder folder;
        const QString path = folder.file("written");
        c.write(path);
        EXPECT_TRUE(isPlainFile(path));
        EXPECT_EQ(modeOf(path), c.mode);
        // Written again over a file others may read, the new one is the player's alone too.
        if (c.mode == 0600) {
            ::chmod(QFile::encodeName(path).constData(), 0644);
            c.write(path);
            EXPECT_EQ(modeOf(path) & 077, 0u) << std::oct << modeOf(path);
        }
        // A link in its place is kept aside and never written through.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("target");
        put(target, "theirs");
        QFile::remove(path);
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        const LogCapture quiet;
        c.write(path);
        EXPECT_EQ(contentsOf(target), "theirs");
        EXPECT_TRUE(isPlainFile(path));
        EXPECT_EQ(damagedCopies(folder.path(), "written").size(), 1);
    }
    ::umask(mask);
    {
        ScopedDataFolder folder;
        EXPECT_EXIT(
            {
                ::umask(022);
                platform::CrashReporter::startWithAPIKey(QString(40, QLatin1Char('a')));
                std::raise(SIGSEGV);
            },
            ::testing::KilledBySignal(SIGSEGV), "");
        const QStringList reports = QDir(platform::CrashReporter::pendingFolder()).entryList({"*.report"});
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(modeOf(QDir(platform::CrashReporter::pendingFolder()).filePath(reports.first())), 0600u);
        EXPECT_EQ(modeOf(platform::CrashReporter::pendingFolder()) & 077, 0u);
    }
}

// A data file far larger than the game ever writes is damaged, not data: it is set
// aside as such, unread, so a planted or runaway file never holds the game up.
TEST(DataFolder, AnOversizedDataFileIsSetAsideUnread)
{
    constexpr int kOversized = 5 << 20; // above the bound, and far above any file the game writes
    const auto ini = [](int size) {
        return QByteArray("[General]\ngaldrent.Mirrel.UserName=Ana\nuses=7\npadding=") + QByteArray(size, 'x') + "\n";
    };
    const auto json = [](int size) {
        return QByteArray(R"({"player": {"alias": "Ana"}, "padding": ")") + QByteArray(size, 'x') + "\"}";
    };
    const struct {
        const char* file;
        QByteArray bytes;
        std::function<bool()> readSomething;
    } cases[] = {
        {"UserDefaults.ini", ini(kOversized),
            [] {
                return platform::IniUserDefaults(platform::dataPath("UserDefaults.ini"))
                    .valueForKey("galdrent.Mirrel.UserName")
                    .isValid();
            }},
        {"rating.ini", ini(kOversized), [] { return platform::RatingPrompt::sharedInstance().useCount() != 0; }},
        {"GameCenter.json", json(kOversized), [] { return !platform::readGameCenterStore().isEmpty(); }},
        {"notifications.json", json(kOversized),
            [] {
                platform::loadReminderState();
                return false;
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ScopedDataFolder folder;
        put(folder.file(c.file), c.bytes);
        LogCapture log;
        EXPECT_FALSE(c.readSomething());
        EXPECT_FALSE(QFile::exists(folder.file(c.file)));
        EXPECT_EQ(damagedCopies(folder.path(), c.file).size(), 1);
        EXPECT_TRUE(log.contains("too large")) << log.lines().join('\n').toStdString();
    }
}

} // namespace
