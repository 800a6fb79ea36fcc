#include "rules/records/Classico.h"
#include "rules/records/Parametros.h"
#include "rules/records/VSTime.h"
#include "rules/store/ManagedObject.h"

// The store knows no record class; the records name theirs here, so a row of
// "Classico" comes back as a Classico. Any other entity is a plain object.
std::shared_ptr<ManagedObject> ManagedObject::create(const EntityPtr& entity)
{
    if (entity->name() == QLatin1String("Classico"))
        return std::make_shared<Classico>(entity);
    if (entity->name() == QLatin1String("VSTime"))
        return std::make_shared<VSTime>(entity);
    if (entity->name() == QLatin1String("Parametros"))
        return std::make_shared<Parametros>(entity);
    return std::make_shared<ManagedObject>(entity);
}
