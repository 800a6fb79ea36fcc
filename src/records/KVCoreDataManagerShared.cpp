/*
 * Keeps one records store for the whole process. It is built from the app's managed object context
 * and standard settings, with localisation, UTC time and logging to the store category as its
 * environment.
 */
#include "app/AppDelegate.h"
#include "platform/IniUserDefaults.h"
#include "platform/Localized.h"
#include "platform/Log.h"
#include "platform/ManagedObjectContext.h"
#include "records/rules/KVCoreDataManager.h"

namespace {

KVCoreDataManager makeStore()
{
    return KVCoreDataManager(AppDelegate::shared().managedObjectContext(),
                             platform::IniUserDefaults::standardUserDefaults(),
                             KVCoreDataManager::Environment{[](const char* text) { return platform::localized(text); },
                                                            [] { return QDateTime::currentDateTimeUtc(); },
                                                            [](const QString& line) { platform::log(platform::lcStore(), line); }});
}

} // namespace

KVCoreDataManager& KVCoreDataManager::shared()
{
    static KVCoreDataManager store = makeStore();
    return store;
}

void KVCoreDataManager::reopenShared()
{
    AppDelegate::shared().closeRecordsStore();
    // Assigns over the same static object, so references already taken from shared() see the new
    // store.
    shared() = makeStore();
}
