#pragma once
#include "platform/storage/PersistentStoreCoordinator.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Another program's hold on the store file: while it lives, it holds the write
// lock, so every save of the game fails as busy; reads go on.
class WriteLock {
public:
    explicit WriteLock(const QString& path)
        : m_name(platform::uniqueConnectionName("test-lock"))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setDatabaseName(path);
        m_held = db.open() && QSqlQuery(db).exec("BEGIN IMMEDIATE");
    }
    ~WriteLock()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            QSqlQuery(db).exec("ROLLBACK");
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return m_held; }

private:
    QString m_name;
    bool m_held = false;
};
