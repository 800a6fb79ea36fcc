/*
 * Builds the one records manager on first call, from the records stack's object context and the
 * standard user defaults, with callbacks that localize text, give the current UTC time and log to
 * the store category.
 */
#include "platform/IniUserDefaults.h"
#include "platform/Localized.h"
#include "platform/Log.h"
#include "platform/ManagedObjectContext.h"
#include "rules/records/KVCoreDataManager.h"
#include "services/RecordsStack.h"

KVCoreDataManager& KVCoreDataManager::shared()
{
    static KVCoreDataManager store(RecordsStack::shared().managedObjectContext(),
                                   platform::IniUserDefaults::standardUserDefaults(),
                                   Environment{[](const char* text) { return platform::localized(text); },
                                               [] { return QDateTime::currentDateTimeUtc(); },
                                               [](const QString& line) { platform::log(platform::lcStore(), line); }});
    return store;
}
