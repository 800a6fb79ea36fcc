#include "app/AppDelegate.h"
#include "platform/IniUserDefaults.h"
#include "platform/Localized.h"
#include "platform/Log.h"
#include "platform/ManagedObjectContext.h"
#include "rules/records/KVCoreDataManager.h"

KVCoreDataManager& KVCoreDataManager::shared()
{
    static KVCoreDataManager store(AppDelegate::shared().managedObjectContext(),
                                   platform::IniUserDefaults::standardUserDefaults(),
                                   Environment{[](const char* text) { return platform::localized(text); },
                                               [] { return QDateTime::currentDateTimeUtc(); },
                                               [](const QString& line) { platform::log(platform::lcStore(), line); }});
    return store;
}
