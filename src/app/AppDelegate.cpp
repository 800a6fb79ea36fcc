/*
 * One delegate per process hands out the records store's context, coordinator, model and folder,
 * each fetched on every call from the shared RecordsStack, so callers here and in the services
 * reach the same store.
 */
#include "app/AppDelegate.h"

#include "services/RecordsStack.h"

AppDelegate& AppDelegate::shared()
{
    // Built on the first call and kept until exit; C++ makes that first initialisation
    // thread-safe.
    static AppDelegate delegate;
    return delegate;
}

AppDelegate::AppDelegate() = default;

// --- Records store stack: kept by the services, named here for the rest of the game --

std::shared_ptr<platform::ManagedObjectContext> AppDelegate::managedObjectContext()
{
    return RecordsStack::shared().managedObjectContext();
}

std::shared_ptr<platform::PersistentStoreCoordinator> AppDelegate::persistentStoreCoordinator()
{
    return RecordsStack::shared().persistentStoreCoordinator();
}

const ObjectModel& AppDelegate::managedObjectModel()
{
    return RecordsStack::shared().managedObjectModel();
}

QString AppDelegate::applicationDocumentsDirectory() const
{
    return RecordsStack::shared().applicationDocumentsDirectory();
}

void AppDelegate::closeRecordsStore()
{
    // Closing goes through the same shared stack, so every later accessor call sees the closed
    // state.
    RecordsStack::shared().close();
}
