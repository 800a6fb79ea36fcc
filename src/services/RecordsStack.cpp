#include "services/RecordsStack.h"

#include "platform/storage/DataFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ManagedObjectContext.h"
#include "platform/storage/PersistentStoreCoordinator.h"
#include "platform/system/Log.h"

#include <QDir>

#include <algorithm>

RecordsStack& RecordsStack::shared()
{
    static RecordsStack stack;
    return stack;
}

namespace {

// How long a second try waits for a store that another program holds: the main
// menu asks again each time it shows, and must not stand still meanwhile.
constexpr int kRetryBusyTimeoutMs = 200;

// Adds the store file to the coordinator. A file that is not a store or is corrupt
// is kept aside and a fresh one takes its place; any other failure leaves the file
// as it is, for a later try. `retry` keeps the log to one line per spell of trouble.
bool addStore(
    platform::PersistentStoreCoordinator& coordinator, const QString& storePath, bool retry, ContextError* error)
{
    // A link in place of the store or its journals would have the store written
    // wherever it points; a pipe would hold the game for good inside SQLite's open.
    for (const QString& file : {storePath, storePath + "-journal", storePath + "-wal", storePath + "-shm"})
        platform::keepNonFileOut(file, platform::lcStore(), QStringLiteral("The records store file %1").arg(file));
    if (coordinator.addSqliteStore(storePath, error)) {
        if (retry)
            platform::log(platform::lcStore(), QStringLiteral("The records store is open again"));
        return true;
    }
    if (retry && !error->damaged)
        return false;
    platform::log(
        platform::lcStore(), QStringLiteral("Unresolved error %1, %2").arg(error->description, error->details));
    if (error->busy) {
        // Another program holds the file; it is sound, so it stays where it is.
        platform::log(platform::lcStore(),
            QStringLiteral("The records store is in use elsewhere; records are kept in memory until it is free"));
        return false;
    }
    if (!error->damaged) {
        // A full disk, missing access or a folder in the way say nothing about the
        // records in the file: it stays as it is, to be tried again.
        platform::log(platform::lcStore(),
            QStringLiteral("The records store %1 cannot be opened now and is left as it is; records are kept "
                           "in memory until it opens")
                .arg(storePath));
        return false;
    }
    // The player's records may still be rescued from the file, so it is kept
    // under another name, and the game goes on with a fresh store.
    const QString kept = platform::PersistentStoreCoordinator::moveStoreAside(storePath);
    if (kept.isEmpty()) {
        platform::log(platform::lcStore(),
            QStringLiteral("The damaged records store %1 could not be set aside and is left as it is; "
                           "records are kept in memory")
                .arg(storePath));
        return false;
    }
    platform::log(
        platform::lcStore(), QStringLiteral("The records store was kept as %1; starting a fresh one").arg(kept));
    if (coordinator.addSqliteStore(storePath, error))
        return true;
    platform::log(
        platform::lcStore(), QStringLiteral("Unresolved error %1, %2").arg(error->description, error->details));
    return false;
}

} // namespace

std::shared_ptr<platform::ManagedObjectContext> RecordsStack::managedObjectContext()
{
    if (m_managedObjectContext)
        return m_managedObjectContext;
    auto coordinator = persistentStoreCoordinator();
    m_managedObjectContext = std::make_shared<platform::ManagedObjectContext>();
    m_managedObjectContext->setPersistentStoreCoordinator(coordinator);
    const QString storePath = m_storePath;
    m_managedObjectContext->setStoreOpener([weak = std::weak_ptr(coordinator), storePath](ContextError* error) {
        const auto coordinator = weak.lock();
        if (!coordinator)
            return false;
        const int wait = coordinator->busyTimeoutMilliseconds();
        coordinator->setBusyTimeoutMilliseconds(std::min(wait, kRetryBusyTimeoutMs));
        const bool added = addStore(*coordinator, storePath, true, error);
        coordinator->setBusyTimeoutMilliseconds(wait);
        return added;
    });
    return m_managedObjectContext;
}

std::shared_ptr<platform::PersistentStoreCoordinator> RecordsStack::persistentStoreCoordinator()
{
    if (m_persistentStoreCoordinator)
        return m_persistentStoreCoordinator;
    m_storePath = QDir(applicationDocumentsDirectory()).filePath(QStringLiteral("dbDownloads.sqlite"));
    m_persistentStoreCoordinator = std::make_shared<platform::PersistentStoreCoordinator>(managedObjectModel());
    ContextError error;
    addStore(*m_persistentStoreCoordinator, m_storePath, false, &error);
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
