#include "services/RecordsStack.h"

#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/ManagedObjectContext.h"
#include "platform/PersistentStoreCoordinator.h"

#include <QDir>

RecordsStack& RecordsStack::shared()
{
    static RecordsStack stack;
    return stack;
}

std::shared_ptr<platform::ManagedObjectContext> RecordsStack::managedObjectContext()
{
    if (m_managedObjectContext)
        return m_managedObjectContext;
    auto coordinator = persistentStoreCoordinator();
    m_managedObjectContext = std::make_shared<platform::ManagedObjectContext>();
    m_managedObjectContext->setPersistentStoreCoordinator(coordinator);
    return m_managedObjectContext;
}

std::shared_ptr<platform::PersistentStoreCoordinator> RecordsStack::persistentStoreCoordinator()
{
    if (m_persistentStoreCoordinator)
        return m_persistentStoreCoordinator;
    const QString storePath = QDir(applicationDocumentsDirectory()).filePath(QStringLiteral("dbDownloads.sqlite"));
    m_persistentStoreCoordinator = std::make_shared<platform::PersistentStoreCoordinator>(managedObjectModel());
    // A link in place of the store or its journals would have the store written wherever it points.
    for (const QString& file : {storePath, storePath + "-journal", storePath + "-wal", storePath + "-shm"})
        platform::keepLinkOut(file, platform::lcStore(), QStringLiteral("The records store file %1").arg(file));
    ContextError error;
    if (m_persistentStoreCoordinator->addSqliteStore(storePath, &error))
        return m_persistentStoreCoordinator;

    platform::log(platform::lcStore(), QStringLiteral("Unresolved error %1, %2").arg(error.description, error.details));
    if (error.busy) {
        // Another copy of the game holds the file; it is sound, so it stays where it is.
        platform::log(platform::lcStore(),
            QStringLiteral("The records store is in use elsewhere; records of this session will not be kept"));
        return m_persistentStoreCoordinator;
    }
    if (!error.damaged) {
        // A full disk, missing access or a folder in the way say nothing about the
        // records in the file: it stays as it is for the next launch to open.
        platform::log(platform::lcStore(),
            QStringLiteral("The records store %1 cannot be opened now and is left as it is; records of "
                           "this session will not be kept")
                .arg(storePath));
        return m_persistentStoreCoordinator;
    }
    // The player's records may still be rescued from the file, so it is kept
    // under another name, and the game goes on with a fresh store.
    const QString kept = platform::PersistentStoreCoordinator::moveStoreAside(storePath);
    if (kept.isEmpty()) {
        platform::log(platform::lcStore(),
            QStringLiteral("The damaged records store %1 could not be set aside and is left as it is; "
                           "records of this session will not be kept")
                .arg(storePath));
        return m_persistentStoreCoordinator;
    }
    platform::log(
        platform::lcStore(), QStringLiteral("The records store was kept as %1; starting a fresh one").arg(kept));
    if (!m_persistentStoreCoordinator->addSqliteStore(storePath, &error))
        platform::log(
            platform::lcStore(), QStringLiteral("Unresolved error %1, %2").arg(error.description, error.details));
    return m_persistentStoreCoordinator;
}

const ObjectModel& RecordsStack::managedObjectModel()
{
    if (!m_managedObjectModel)
        m_managedObjectModel = std::make_unique<ObjectModel>(platform::mergedModelFromBundle());
    return *m_managedObjectModel;
}

QString RecordsStack::applicationDocumentsDirectory() const
{
    return platform::dataFolder();
}

void RecordsStack::close()
{
    m_managedObjectContext.reset();
    m_persistentStoreCoordinator.reset();
}
