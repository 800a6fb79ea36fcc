#pragma once
#include <QString>
#include <memory>

#include "rules/store/ObjectModel.h"

namespace platform {
class ManagedObjectContext;
class PersistentStoreCoordinator;
} // namespace platform

// The records store's stack: its model, the coordinator of its SQLite file and the
// context the game reads and writes through. Views and screens reach the records
// through it, so it sits below them.
class RecordsStack {
public:
    static RecordsStack& shared();

    // Each is made on its first request and kept until the process ends. A store
    // file that is not a store or is corrupt is kept aside and a fresh one takes its
    // place; a store that cannot be opened for any other reason is left untouched,
    // and the context tries it again at each reload and each save, keeping the
    // session's records in memory meanwhile.
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext();
    std::shared_ptr<platform::PersistentStoreCoordinator> persistentStoreCoordinator();
    const ObjectModel& managedObjectModel();
    // The folder that holds the records store (the game's data folder).
    QString applicationDocumentsDirectory() const;
    // Lets go of the context and the coordinator, so that the next request opens the
    // store in the data folder that is current then (tests start each on a fresh one).
    void close();

private:
    RecordsStack() = default;

    std::shared_ptr<platform::ManagedObjectContext> m_managedObjectContext;
    std::shared_ptr<platform::PersistentStoreCoordinator> m_persistentStoreCoordinator;
    std::unique_ptr<ObjectModel> m_managedObjectModel;
    QString m_storePath;
};
