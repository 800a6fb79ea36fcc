#pragma once
#include "rules/store/ManagedObject.h"

#include <QList>
#include <QString>
#include <algorithm>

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

// The objects of one entity, ordered by one attribute; no filter. A fetch limit
// of 0 takes them all, any other only that many from the front of the order.
struct FetchRequest {
    QString entityName;
    QString sortKey;
    bool ascending = true;
    int fetchLimit = 0;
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
    // Deletes, pending until the next save like any delete, every object of the
    // request's entity after the first `fetchLimit` in the request's order (none
    // when the limit is 0). Answers how many that is, or -1 and fills `error` when
    // the objects cannot be read. This one works on every object in memory; a
    // context on a large store does it in the store instead.
    virtual qsizetype deleteAllBeyond(const FetchRequest& request, ContextError* error)
    {
        if (request.fetchLimit <= 0)
            return 0;
        FetchRequest all = request;
        all.fetchLimit = 0;
        ContextError failure;
        const QList<ManagedObjectPtr> objects = fetch(all, &failure);
        if (!failure.description.isEmpty()) {
            if (error)
                *error = failure;
            return -1;
        }
        for (qsizetype i = request.fetchLimit; i < objects.size(); ++i)
            deleteObject(objects[i]);
        return std::max<qsizetype>(0, objects.size() - request.fetchLimit);
    }
    // Writes every pending change at once, or none. On failure the changes stay
    // pending and go with the next save that succeeds.
    virtual bool save(ContextError* error) = 0;
    virtual bool hasChanges() const = 0;
};
