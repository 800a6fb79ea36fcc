#include "app/AppDelegate.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/ManagedObjectContext.h"
#include "platform/PersistentStoreCoordinator.h"
#include "rules/records/KVCoreDataManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The application's own stack is made once per process, so it is walked in a
// process of its own (the test below), from a store file that cannot be opened
// to a working records store.
TEST(RecordsStackChild, DISABLED_UnreadableStoreIsKeptAside)
{
    if (!qEnvironmentVariableIsEmpty("MIRREL_STACK_TEST_DIR"))
        qputenv("MIRREL_DATA_DIR", qgetenv("MIRREL_STACK_TEST_DIR"));
    QStringList logged;
    platform::setLogSink([&](const QString& line) { logged.append(line); });
    const QString folder = AppDelegate::shared().applicationDocumentsDirectory();
    EXPECT_EQ(folder, platform::dataFolder());
    const QString storePath = QDir(folder).filePath("dbDownloads.sqlite");
    const QByteArray garbage("these are not the records you are looking for, yet they are kept\n");
    {
        QFile file(storePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage.repeated(200));
    }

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
    platform::setLogSink({});
}

TEST(RecordsStack, UnreadableStoreIsKeptAsideAndAFreshStoreServesTheGame)
{
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MIRREL_STACK_TEST_DIR", folder.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=RecordsStackChild.DISABLED_UnreadableStoreIsKeptAside", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList({"dbDownloads.sqlite.damaged-*"}, QDir::Files).size(), 1);
}

} // namespace
