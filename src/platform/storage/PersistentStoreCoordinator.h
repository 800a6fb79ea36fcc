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

    // How long a connection waits for another copy of the game to finish writing.
    int busyTimeoutMilliseconds() const { return m_busyTimeoutMs; }
    void setBusyTimeoutMilliseconds(int ms) { m_busyTimeoutMs = ms; }

    // Creates the file when absent. Fails on a file that is not a readable store,
    // or whose tables the model cannot be laid over; the file is then left as it is.
    bool addSqliteStore(const QString& path, ContextError* error);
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
};

// A fresh connection name for each connection the records store opens.
QString uniqueConnectionName(const char* purpose);

} // namespace platform
