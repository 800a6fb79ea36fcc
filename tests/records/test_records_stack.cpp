#include "app/AppDelegate.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ManagedObjectContext.h"
#include "platform/storage/PersistentStoreCoordinator.h"
#include "platform/system/Log.h"
#include "rules/records/KVCoreDataManager.h"
#include "rules/store/ManagedObject.h"
#include "support/ScopedDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The application's stack met with a store file that cannot be opened: the file is
// kept aside and a fresh store serves the game. The stack is opened afresh on the
// test's own data folder, as at start-up.
TEST(RecordsStack, UnreadableStoreIsKeptAsideAndAFreshStoreServesTheGame)
{
    LogCapture log;
    const QString folder = AppDelegate::shared().applicationDocumentsDirectory();
    EXPECT_EQ(folder, platform::dataFolder());
    const QString storePath = QDir(folder).filePath("dbDownloads.sqlite");
    const QByteArray garbage("these are not the records you are looking for, yet they are kept\n");
    // Only the unreadable file is there, as when the game starts on it.
    KVCoreDataManager::shared().setContext(nullptr);
    AppDelegate::shared().closeRecordsStore();
    for (const QString& name : QDir(folder).entryList({"dbDownloads.sqlite*"}, QDir::Files))
        ASSERT_TRUE(QFile::remove(QDir(folder).filePath(name))) << name.toStdString();
    {
        QFile file(storePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage.repeated(200));
    }
    KVCoreDataManager::reopenShared();
    const QStringList logged = log.lines();

    auto coordinator = AppDelegate::shared().persistentStoreCoordinator();
    const ObjectModel* model = &AppDelegate::shared().managedObjectModel();
    auto context = AppDelegate::shared().managedObjectContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(AppDelegate::shared().managedObjectContext(), context);
    EXPECT_EQ(AppDelegate::shared().persistentStoreCoordinator(), coordinator);
    EXPECT_EQ(context->persistentStoreCoordinator(), coordinator);
    EXPECT_EQ(&AppDelegate::shared().managedObjectModel(), model);
    EXPECT_EQ(&coordinator->managedObjectModel(), &coordinator->managedObjectModel());
    for (const char* entity : {"Classico", "VSTime", "Parametros"})
        EXPECT_TRUE(model->entity(entity)) << entity;
    EXPECT_EQ(coordinator->storePath(), storePath);

    ASSERT_FALSE(logged.isEmpty());
    EXPECT_TRUE(logged[0].startsWith("Unresolved error ")) << logged[0].toStdString();
    const QStringList kept = QDir(folder).entryList({"dbDownloads.sqlite.damaged-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile keptFile(QDir(folder).filePath(kept[0]));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), garbage.repeated(200));

    // The records store runs on that stack.
    KVCoreDataManager& store = KVCoreDataManager::shared();
    EXPECT_EQ(&KVCoreDataManager::shared(), &store);
    EXPECT_EQ(store.context(), context);
    EXPECT_EQ(store.defaultUserName(), "Put your name here");
    store.loadAllRecordes();
    store.newClassicoWithScore(77);
    store.saveCoreData();
    EXPECT_TRUE(store.currentRecorde());

    auto coordinator2 = std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle());
    ContextError error;
    ASSERT_TRUE(coordinator2->addSqliteStore(storePath, &error));
    platform::ManagedObjectContext reader;
    reader.setPersistentStoreCoordinator(coordinator2);
    const auto stored = reader.fetch({"Classico", "cRecorde", false}, &error);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->value("cRecorde").toInt(), 77);
}

// Runs one of the child tests below in a process of its own, over `folder`,
// with `expect` for the child to check, and fails unless it passes.
void runChild(const char* childTest, const QString& folder, const QString& expect = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MIRREL_STACK_TEST_DIR", folder);
    env.insert("MIRREL_STACK_EXPECT", expect);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=RecordsStackChild.%1").arg(childTest), "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// One launch of the game's stack in a folder that the parent test prepared.
// MIRREL_STACK_EXPECT says what this launch must find: "blocked" (the store
// cannot be opened; nothing is kept and nothing is moved) or the number of
// records the store holds.
TEST(RecordsStackChild, DISABLED_LaunchOverAPreparedStore)
{
    qputenv("MIRREL_DATA_DIR", qgetenv("MIRREL_STACK_TEST_DIR"));
    QStringList logged;
    platform::setLogSink([&](const QString& line) { logged.append(line); });
    KVCoreDataManager::reopenShared();
    const QString expect = qEnvironmentVariable("MIRREL_STACK_EXPECT");

    KVCoreDataManager& store = KVCoreDataManager::shared();
    store.loadAllRecordes();
    const QString all = logged.join('\n');
    EXPECT_FALSE(all.contains("kept as")) << all.toStdString();
    if (expect == "blocked") {
        EXPECT_TRUE(all.contains("cannot be opened now and is left as it is")) << all.toStdString();
        EXPECT_TRUE(store.arrayRecordes().isEmpty());
        // A match played now is not written anywhere.
        store.newClassicoWithScore(900);
        store.saveCoreData();
    } else {
        EXPECT_TRUE(logged.isEmpty()) << all.toStdString();
        EXPECT_EQ(store.arrayRecordes().size(), expect.toInt());
    }
    platform::setLogSink({});
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A store that SQLite cannot open for a reason other than its own contents stays
// where it is, untouched, and the launch after the obstacle is gone finds every
// record. The obstacles are ones that stop root as well: a folder standing where
// the store's file or its write-ahead journal belongs makes the open fail just as
// a full disk or a missing permission does.
TEST(RecordsStack, AStoreThatCannotBeOpenedNowIsLeftForTheNextLaunch)
{
    struct Case {
        const char* name;
        const char* obstacle; // a folder made at this path beside the store
        int records;          // healthy records written before (none: no store file)
    };
    const Case cases[] = {
        {"folder in place of the store", "dbDownloads.sqlite", 0},
        {"folder in place of the journal", "dbDownloads.sqlite-wal", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString storePath = QDir(folder.path()).filePath("dbDownloads.sqlite");
        if (c.records > 0) {
            auto coordinator
                = std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle());
            ContextError error;
            ASSERT_TRUE(coordinator->addSqliteStore(storePath, &error)) << error.description.toStdString();
            platform::ManagedObjectContext writer;
            writer.setPersistentStoreCoordinator(coordinator);
            for (int i = 0; i < c.records; ++i) {
                ManagedObjectPtr record = writer.insertObject("Classico");
                record->setValue("cNome", QString("player %1").arg(i));
                record->setValue("cRecorde", 1000 + i);
            }
            ASSERT_TRUE(writer.save(&error)) << error.description.toStdString();
        }
        const QByteArray before = contentsOf(storePath);
        const QString obstacle = QDir(folder.path()).filePath(c.obstacle);
        QFile::remove(obstacle); // the journal left by the writer, if any
        ASSERT_TRUE(QDir().mkdir(obstacle));

        runChild("DISABLED_LaunchOverAPreparedStore", folder.path(), "blocked");
        EXPECT_TRUE(contentsOf(storePath) == before) << "the store file was changed";
        EXPECT_TRUE(QDir(folder.path()).entryList({"dbDownloads.sqlite.damaged-*"}, QDir::AllEntries).isEmpty());

        ASSERT_TRUE(QDir().rmdir(obstacle));
        runChild("DISABLED_LaunchOverAPreparedStore", folder.path(), QString::number(c.records));
    }
}

} // namespace
