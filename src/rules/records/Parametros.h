#pragma once
#include "rules/store/ManagedObject.h"

// Play statistics of the store's shape (sticks by colour, matches, milestones);
// its seventeen numbers are read and written through value()/setValue().
class Parametros : public ManagedObject {
public:
    using ManagedObject::ManagedObject;
};
