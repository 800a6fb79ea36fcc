#include "app/AppDelegate.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/ManagedObjectContext.h"
#include "platform/PersistentStoreCoordinator.h"
#include "records/rules/KVCoreDataManager.h"
#include "support/ScopedDataFolder.h"

#include <QDir>
#include <QFile>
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

} // namespace
