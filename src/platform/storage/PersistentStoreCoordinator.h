#pragma once
#include "rules/store/ObjectContext.h"
#include "rules/store/ObjectModel.h"

#include <QSqlDatabase>
#include <QString>

namespace platform {

// The object model read from the bundle: every schema file in resources/model/,
// merged. An empty model (and a log line) when none can be read.
ObjectModel mergedModelFromBundle();

// Holds the records' object model and their one SQLite store file. Adding the
// store opens it, checks it, and brings its tables up to the model in place:
// missing tables and columns are added, rows are never dropped.
class PersistentStoreCoordinator {
public:
    explicit PersistentStoreCoordinator(ObjectModel model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    const ObjectModel& managedObjectModel() const { return m_model; }

    // The longest that opening the store waits for another program's write before
    // laying the model over it: no longer than a reload's second try waits.
    static constexpr int kLayOverWaitMs = 200;

    // How long a connection waits for another copy of the game to finish writing.
    int busyTimeoutMilliseconds() const { return m_busyTimeoutMs; }
    void setBusyTimeoutMilliseconds(int ms) { m_busyTimeoutMs = ms; }

    // Creates the file when absent. Fails on a file that is not a readable store,
    // or whose tables the model cannot be laid over; the file is then left as it is.
    // While another program writes, a store whose records can be read as they are
    // opens at once, its lay-over left pending (waiting at most kLayOverWaitMs).
    bool addSqliteStore(const QString& path, ContextError* error);
    // Whether the model still has to be laid over the open store; until then the
    // store is read and not written.
    bool layOverPending() const { return m_layOverPending; }
    // Lays the model over the store through a connection of its own, if it is still
    // pending; answers whether the store is laid over now.
    bool finishLayOver(QSqlDatabase& db, ContextError* error);
    bool hasStore() const { return !m_storePath.isEmpty(); }
    QString storePath() const { return m_storePath; }

    // A new connection of its own to the store, for one context.
    QSqlDatabase openConnection(const QString& connectionName, ContextError* error) const;

    // Moves a store file that cannot be opened, with its journal files, out of the
    // way under a name that keeps it (NAME.damaged-TIMESTAMP). Answers the new
    // path of the main file, or empty when it could not be moved with its journal
    // files; then every file is where it was.
    static QString moveStoreAside(const QString& path);

private:
    ObjectModel m_model;
    QString m_storePath;
    int m_busyTimeoutMs = 5000;
    bool m_layOverPending = false;
};

// A fresh connection name for each connection the records store opens.
QString uniqueConnectionName(const char* purpose);

} // namespace platform
