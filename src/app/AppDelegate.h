#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "records/rules/ObjectModel.h"

namespace platform {
class ManagedObjectContext;
class PersistentStoreCoordinator;
}

// The application's delegate: start-up and application events, and the records
// store's stack, made once on first use.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static AppDelegate& shared();

    // --- Start-up and application events -----------------------------------------

    // --- Records store stack -----------------------------------------------------
    // Each is made on its first request and kept until the process ends. A store
    // file that cannot be opened is kept aside and a fresh one takes its place.
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext();
    std::shared_ptr<platform::PersistentStoreCoordinator> persistentStoreCoordinator();
    const ObjectModel& managedObjectModel();
    // The folder that holds the records store (the game's data folder).
    QString applicationDocumentsDirectory() const;

private:
    AppDelegate();

    // --- Start-up state ----------------------------------------------------------

    // --- Records store stack state -----------------------------------------------
    std::shared_ptr<platform::ManagedObjectContext> m_managedObjectContext;
    std::shared_ptr<platform::PersistentStoreCoordinator> m_persistentStoreCoordinator;
    std::unique_ptr<ObjectModel> m_managedObjectModel;
};
