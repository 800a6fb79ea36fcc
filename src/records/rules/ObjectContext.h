#pragma once
#include "records/rules/ManagedObject.h"

#include <QList>
#include <QString>

// What went wrong in a fetch or a save, for the log.
struct ContextError {
    QString description;
    QString details;
    // Another process holds the store for the moment: nothing is wrong with the file.
    bool busy = false;
    // The file is not a store or its pages are corrupt: nothing will open it again
    // as it is. Every other failure (a full disk, no access, a folder in its place)
    // says nothing about the records in it.
    bool damaged = false;
};

// Every object of one entity, ordered by one attribute; no filter, no limit.
struct FetchRequest {
    QString entityName;
    QString sortKey;
    bool ascending = true;
};

// The records' working set over a store: what the records logic asks of storage.
// Inserts and deletes stay pending until save(), yet fetches already see them.
class ObjectContext {
public:
    virtual ~ObjectContext() = default;

    // On failure answers an empty list and fills `error`.
    virtual QList<ManagedObjectPtr> fetch(const FetchRequest& request, ContextError* error) = 0;
    // A new object of the entity, pending until the next save; null for an unknown entity.
    virtual ManagedObjectPtr insertObject(const QString& entityName) = 0;
    virtual void deleteObject(const ManagedObjectPtr& object) = 0;
    // Writes every pending change at once, or none. On failure the changes stay
    // pending and go with the next save that succeeds.
    virtual bool save(ContextError* error) = 0;
    virtual bool hasChanges() const = 0;
};
