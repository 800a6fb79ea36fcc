#pragma once
#include "platform/storage/PersistentStoreCoordinator.h"
#include "rules/store/ObjectContext.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <thread>

namespace platform {

// The records' working set on the SQLite store, through its own connection.
// Each stored row is one object for the context's whole life; inserts, changes
// and deletes wait for save(), which writes them in one transaction.
class ManagedObjectContext : public ObjectContext {
public:
    ManagedObjectContext();
    ~ManagedObjectContext() override;
    ManagedObjectContext(const ManagedObjectContext&) = delete;
    ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

    // Opens the context's connection to the coordinator's store. Without a store
    // (or when the connection fails) fetches and saves report an error.
    void setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator);
    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const { return m_coordinator; }
    // Tries to add the coordinator's store once more, answering whether it did. While
    // the store is not open, each fetch and each save asks it first, so a store that
    // was busy or out of reach comes back on its own; pending changes wait meanwhile.
    void setStoreOpener(std::function<bool(ContextError*)> opener);

    QList<ManagedObjectPtr> fetch(const FetchRequest& request, ContextError* error) override;
    ManagedObjectPtr insertObject(const QString& entityName) override;
    void deleteObject(const ManagedObjectPtr& object) override;
    qsizetype deleteAllBeyond(const FetchRequest& request, ContextError* error) override;
    bool save(ContextError* error) override;
    bool hasChanges() const override;

    // Waits until a trim handed to a helper thread has finished (none: at once).
    void waitForBackgroundTrim();

private:
    // A trim waiting for the next save, by entity. In memory the rows it keeps are
    // the only ones left; the save decides again, inside its own write, which rows
    // go, so a record another copy of the game wrote meanwhile is weighed too.
    struct PendingTrim {
        FetchRequest request;
        // The stored rows the front held when the trim was asked.
        QList<qint64> keptRows;
        // Unsaved objects the front held then: the save keeps that many fewer stored rows.
        QSet<const ManagedObject*> keptUnsaved;
        // Stored rows it drops, as counted when it was asked.
        qsizetype dropping = 0;
    };
    // What a save wrote besides its pending changes: the numbers of new rows, the
    // rows each trim kept, and the objects whose rows another writer changed or took.
    struct Written {
        QHash<ManagedObject*, qint64> newIds;
        QHash<QString, QSet<qint64>> survivors;
        QList<ManagedObjectPtr> lost;
    };
    bool writeChanges(Written* written, ContextError* error);
    // Deletes every row the trim does not keep, deciding inside the save's write.
    bool trim(
        QSqlDatabase& db, const QString& entityName, const PendingTrim& pending, Written* written, ContextError* error);
    bool hasChangedObjects(const QString& entityName) const;
    qsizetype pendingDeletes(const QString& entityName) const;
    void closeConnection();
    // Runs the trims as one write of their own on the helper thread.
    void trimInBackground(const QHash<QString, PendingTrim>& trims);
    // After a save that dropped many rows, the file gives their room back to the
    // disk, from the event loop once the save has answered.
    void giveSpaceBackLater();
    void giveSpaceBack();
    void connectToStore();
    // Answers whether the context has its connection, opening the store first if need be.
    bool reconnect();

    std::shared_ptr<PersistentStoreCoordinator> m_coordinator;
    QString m_connectionName;
    std::function<bool(ContextError*)> m_storeOpener;
    ContextError m_connectionError{QStringLiteral("The records store is not open"), QStringLiteral("no store")};
    QHash<QString, QHash<qint64, ManagedObjectPtr>> m_registered; // by entity, by row
    QList<ManagedObjectPtr> m_inserted;
    QList<ManagedObjectPtr> m_deleted;
    QSet<const ManagedObject*> m_deletedSet;
    QHash<QString, PendingTrim> m_trims;
    // Owns the timer of the above, so none outlives the context.
    std::unique_ptr<QObject> m_spaceTimers;
    bool m_givingSpaceBack = false;
    // A trim of very many rows runs here, on its own connection, so the window
    // never stands still for it.
    std::thread m_backgroundTrim;
};

} // namespace platform
