#include "platform/storage/IniUserDefaults.h"
#include "platform/system/Log.h"
#include "rules/records/KVCoreDataManager.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class NoContext : public ObjectContext {
public:
    QList<ManagedObjectPtr> fetch(const FetchRequest&, ContextError*) override { return {}; }
    ManagedObjectPtr insertObject(const QString&) override { return nullptr; }
    void deleteObject(const ManagedObjectPtr&) override { }
    bool save(ContextError*) override { return true; }
    bool hasChanges() const override { return false; }
};

TEST(UserDefaultsTest, ValuesAndFlagsComeBackAfterAFlush)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("UserDefaults.ini");
    {
        platform::IniUserDefaults defaults(path);
        EXPECT_FALSE(defaults.boolForKey("galdrent.Mirrel.UserCheck"));
        EXPECT_FALSE(defaults.valueForKey("galdrent.Mirrel.UserName").isValid());
        defaults.setValue("galdrent.Mirrel.UserName", "Zoë");
        defaults.setBool("galdrent.Mirrel.UserCheck", true);
        defaults.setBool("galdrent.Mirrel.SoundStatus", false);
        EXPECT_TRUE(defaults.synchronize());
    }
    platform::IniUserDefaults defaults(path);
    EXPECT_EQ(defaults.valueForKey("galdrent.Mirrel.UserName").toString(), "Zoë");
    EXPECT_TRUE(defaults.boolForKey("galdrent.Mirrel.UserCheck"));
    EXPECT_FALSE(defaults.boolForKey("galdrent.Mirrel.SoundStatus"));
}

TEST(UserDefaultsTest, AnUnreadableSettingsFileReadsAsTheFirstLaunchAndIsKept)
{
    QStringList logged;
    platform::setLogSink([&](const QString& line) { logged.append(line); });
    const QList<QByteArray> broken{
        QByteArray("[General\ngaldrent.Mirrel.UserCheck=true\ngaldrent.Mirrel.UserName=Ana\n"),
        QByteArray("\xff\xfe\x00\x01garbage\x02", 12)};
    for (const QByteArray& bytes : broken) {
        logged.clear();
        QTemporaryDir dir;
        const QString path = dir.filePath("UserDefaults.ini");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        auto defaults = std::make_shared<platform::IniUserDefaults>(path);
        KVCoreDataManager store(std::make_shared<NoContext>(), defaults);
        EXPECT_EQ(store.defaultUserName(), "Put your name here");
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged[0].contains("cannot be read")) << logged[0].toStdString();

        const QStringList kept = QDir(dir.path()).entryList({"UserDefaults.ini.damaged-*"});
        ASSERT_EQ(kept.size(), 1);
        QFile keptFile(dir.filePath(kept[0]));
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(keptFile.readAll(), bytes);

        // The fresh file now remembers the first launch.
        platform::IniUserDefaults reread(path);
        EXPECT_TRUE(reread.boolForKey("galdrent.Mirrel.UserCheck"));
        EXPECT_EQ(reread.valueForKey("galdrent.Mirrel.UserName").toString(), "Put your name here");
    }
    platform::setLogSink({});
}

} // namespace

namespace {

// A lock file that no writer holds must not stall the next flush, whatever it
// names: Qt would wait half a minute for one naming a live process or another
// machine to age.
QByteArray lockNamingThisProcess(const QString& lockPath)
{
    QLockFile lock(lockPath);
    EXPECT_TRUE(lock.tryLock());
    QFile file(lockPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    lock.unlock();
    return content;
}

TEST(UserDefaultsTest, ALockFileNobodyHoldsDoesNotStallTheNextFlush)
{
    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray& live)> content;
    };
    const Case cases[] = {
        {"empty, left by a game killed mid-flush", [](const QByteArray&) { return QByteArray(); }},
        {"naming this live process", [](const QByteArray& live) { return live; }},
        {"naming a process on another machine",
            [](const QByteArray& live) { return live.split('\n').mid(0, 2).join('\n') + "\nelsewhere\n0123\n4567\n"; }},
        {"naming a process that ended",
            [](const QByteArray& live) { return "999999999\n" + live.split('\n').mid(1).join('\n'); }},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("UserDefaults.ini");
        const QString lockPath = path + ".lock";
        const QByteArray content = c.content(lockNamingThisProcess(lockPath));
        platform::IniUserDefaults defaults(path);
        defaults.setValue("galdrent.Mirrel.UserName", "Ana");
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.close();
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(defaults.synchronize()) << c.name;
        // Left to Qt, the flush would wait 30 s for the lock to age; a normal flush,
        // even on a loaded machine, takes a small part of the bound.
        EXPECT_LT(timer.elapsed(), 20000) << c.name;
        EXPECT_FALSE(QFile::exists(lockPath)) << c.name;
        EXPECT_EQ(platform::IniUserDefaults(path).valueForKey("galdrent.Mirrel.UserName").toString(), "Ana") << c.name;
    }
}

// A lock a writer holds right now is its own business and stays.
TEST(UserDefaultsTest, ALockFileAWriterHoldsIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("UserDefaults.ini");
    QLockFile held(path + ".lock");
    ASSERT_TRUE(held.tryLock());
    platform::IniUserDefaults defaults(path);
    EXPECT_TRUE(QFile::exists(path + ".lock"));
    EXPECT_TRUE(held.isLocked());
}

// A value the file holds but that cannot be read back (a damaged stored variant)
// is dropped, never written back as something else; the file as it was is kept
// aside as damaged before the first save rewrites it, and the values that read
// well stay.
TEST(UserDefaultsTest, AValueThatCannotBeReadBackIsDroppedAndTheFileIsKeptAsItWas)
{
    const QByteArray damagedValues[] = {
        QByteArray("@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5junk)"),
        QByteArray("@Variant(\\xff)"),
    };
    for (const QByteArray& damaged : damagedValues) {
        SCOPED_TRACE(damaged.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath("UserDefaults.ini");
        const QByteArray bytes = "[General]\ngaldrent.Mirrel.UserCheck=true\ngaldrent.Mirrel.UserName=\"" + damaged
            + "\"\ngaldrent.Mirrel.SoundStatus=false\n";
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QStringList logged;
        platform::setLogSink([&](const QString& line) { logged.append(line); });
        {
            auto defaults = std::make_shared<platform::IniUserDefaults>(path);
            KVCoreDataManager store(std::make_shared<NoContext>(), defaults);
            EXPECT_FALSE(store.defaultUserName().contains("@")) << store.defaultUserName().toStdString();
            defaults->setBool("galdrent.Mirrel.SoundStatus", true);
            EXPECT_TRUE(defaults->synchronize());
        }
        platform::setLogSink({});
        ASSERT_FALSE(logged.isEmpty());
        EXPECT_TRUE(logged.first().contains("cannot be read")) << logged.join('\n').toStdString();

        const QStringList kept = QDir(dir.path()).entryList({"UserDefaults.ini.damaged-*"});
        ASSERT_EQ(kept.size(), 1);
        QFile keptFile(dir.filePath(kept.first()));
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(keptFile.readAll(), bytes);

        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_FALSE(saved.readAll().contains("@Invalid"));
        platform::IniUserDefaults reread(path);
        EXPECT_NE(reread.valueForKey("galdrent.Mirrel.UserName").toString(), "@Invalid()");
        EXPECT_TRUE(reread.boolForKey("galdrent.Mirrel.UserCheck"));
        EXPECT_TRUE(reread.boolForKey("galdrent.Mirrel.SoundStatus"));
    }
}

// A save killed half way leaves its temporary file, and the lock the settings took
// on it, beside the settings. The next save clears away those of its own shape
// that are old, and nothing else: not a fresh one, not a link, not another name.
TEST(UserDefaultsTest, TemporaryFilesLeftByAKilledSaveAreClearedWhenOld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("UserDefaults.ini");
    const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
    const auto lay = [&](const QString& name, const QDateTime& time) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\n");
        file.flush();
        file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    const QStringList stale{"UserDefaults.ini.aB3dE9", "UserDefaults.ini.aB3dE9.lock", "UserDefaults.ini.Zz0Zz0"};
    for (const QString& name : stale)
        lay(name, yesterday);
    const QStringList kept{"UserDefaults.ini.Q1w2E3", // fresh: a save of another game may be under way
        "UserDefaults.ini.backup-1", "UserDefaults.ini.old", "Other.ini.aB3dE9"};
    lay("UserDefaults.ini.Q1w2E3", QDateTime::currentDateTimeUtc());
    lay("UserDefaults.ini.backup-1", yesterday);
    lay("UserDefaults.ini.old", yesterday);
    lay("Other.ini.aB3dE9", yesterday);
    QTemporaryDir elsewhere;
    {
        QFile target(elsewhere.filePath("target"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(elsewhere.filePath("target"), dir.filePath("UserDefaults.ini.L1nk00")));

    platform::IniUserDefaults defaults(path);
    defaults.setValue("galdrent.Mirrel.UserName", "Ana");
    ASSERT_TRUE(defaults.synchronize());

    for (const QString& name : stale)
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("UserDefaults.ini.L1nk00")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath("target")));
}

} // namespace
