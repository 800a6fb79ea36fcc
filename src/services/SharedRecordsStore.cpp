/*
 * Builds the shared records manager on RecordsStack's context, the standard user defaults, and an
 * environment of localized text, the current UTC time and store logging; reopenShared rebuilds it
 * on a freshly opened store.
 */
#include "platform/storage/IniUserDefaults.h"
#include "platform/storage/ManagedObjectContext.h"
#include "platform/system/Localized.h"
#include "platform/system/Log.h"
#include "rules/records/KVCoreDataManager.h"
#include "services/RecordsStack.h"

namespace {

KVCoreDataManager makeStore()
{
    return KVCoreDataManager(RecordsStack::shared().managedObjectContext(),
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
    // Closing must come first: otherwise managedObjectContext() returns its cached context, and
    // the new manager would keep the old store.
    RecordsStack::shared().close();
    shared() = makeStore();
}
