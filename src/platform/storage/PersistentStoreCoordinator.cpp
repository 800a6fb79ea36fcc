#include "platform/storage/PersistentStoreCoordinator.h"
#include "platform/storage/DataFile.h"

#include "platform/storage/SqlSupport.h"
#include "platform/system/Log.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace platform {

namespace {

QString sqlType(AttributeType type)
{
    switch (type) {
    case AttributeType::String: return QStringLiteral("TEXT");
    case AttributeType::Double: return QStringLiteral("REAL");
    case AttributeType::Int32:
    case AttributeType::Int64:
    case AttributeType::Boolean:
    case AttributeType::Date: return QStringLiteral("INTEGER");
    }
    return QStringLiteral("TEXT");
}

// Runs one statement, or fills `error`.
bool run(QSqlQuery& query, const QString& statement, ContextError* error)
{
    if (query.exec(statement))
        return true;
    if (error)
        *error = sqlError(statement, query.lastError());
    return false;
}

// Whether the entity's table hands out each row number only once. Without that,
// a number freed by a trim goes to the next record saved, and a copy of the game
// still holding the old record under that number would write over the new one.
bool numbersRowsOnce(QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(table);
    return query.exec() && query.next() && query.value(0).toString().contains("AUTOINCREMENT", Qt::CaseInsensitive);
}

// The table's columns as the store declares them, by name, in their order.
QList<std::pair<QString, QString>> declaredColumns(QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    QList<std::pair<QString, QString>> columns;
    if (query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)))) {
        while (query.next())
            columns.append({query.value(1).toString(), query.value(2).toString().toUpper()});
    }
    return columns;
}

// Builds the table again so that it never hands out a row number twice, with every
// row under its own number and every column (an unknown one too) as it was. A
// version of the game that knew only the old table reads and writes this one the
// same way: its columns, their types and the row numbers are unchanged.
bool numberRowsOnce(QSqlDatabase& db, const QString& table, ContextError* error)
{
    QStringList definitions{QStringLiteral("pk INTEGER PRIMARY KEY AUTOINCREMENT")};
    QStringList names{QStringLiteral("pk")};
    for (const auto& [name, type] : declaredColumns(db, table)) {
        if (name == QLatin1String("pk"))
            continue;
        definitions.append(quoted(name) + QLatin1Char(' ') + type);
        names.append(quoted(name));
    }
    const QString rebuilt = QStringLiteral("mirrel_rebuilt_") + table;
    QSqlQuery query(db);
    return run(query, QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(rebuilt)), error)
        && run(query, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(rebuilt), definitions.join(", ")), error)
        && run(query,
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                .arg(quoted(rebuilt), names.join(", "), quoted(table)),
            error)
        && run(query, QStringLiteral("DROP TABLE %1").arg(quoted(table)), error)
        && run(query, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(rebuilt), quoted(table)), error);
}

// Lays the model over an open store: tables and columns it lacks are added, and a
// table that could hand out a row number twice is built again so it cannot.
bool migrate(QSqlDatabase& db, const ObjectModel& model, ContextError* error)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    auto fail = [&] {
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    for (const EntityPtr& entity : model.entities()) {
        QStringList columns{QStringLiteral("pk INTEGER PRIMARY KEY AUTOINCREMENT")};
        for (const AttributeDescription& a : entity->attributes())
            columns.append(quoted(a.name) + QLatin1Char(' ') + sqlType(a.type));
        if (!run(query,
                QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(quoted(entity->name()), columns.join(", ")),
                error))
            return fail();
        if (!numbersRowsOnce(db, entity->name()) && !numberRowsOnce(db, entity->name(), error))
            return fail();
        QHash<QString, QString> existing;
        for (const auto& [name, type] : declaredColumns(db, entity->name()))
            existing.insert(name, type);
        for (const AttributeDescription& a : entity->attributes()) {
            const auto found = existing.constFind(a.name);
            if (found == existing.constEnd()) {
                if (!run(query,
                        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(quoted(entity->name()), quoted(a.name), sqlType(a.type)),
                        error))
                    return fail();
            } else if (*found != sqlType(a.type)) {
                if (error)
                    *error = ContextError{QStringLiteral("The store's %1.%2 holds %3, the model wants %4")
                                              .arg(entity->name(), a.name, *found, sqlType(a.type)),
                        QStringLiteral("no in-place change maps one to the other")};
                return fail();
            }
        }
    }
    if (!run(query, QStringLiteral("PRAGMA user_version"), error))
        return fail();
    const int storedVersion = query.next() ? query.value(0).toInt() : 0;
    if (storedVersion < model.version()
        && !run(query, QStringLiteral("PRAGMA user_version = %1").arg(model.version()), error))
        return fail();
    if (!run(query, QStringLiteral("COMMIT"), error))
        return fail();
    return true;
}

// Whether every table holds every column the model reads, in its type: then the
// records can be read as they are, even before the model is laid over.
bool readableAsIs(QSqlDatabase& db, const ObjectModel& model)
{
    for (const EntityPtr& entity : model.entities()) {
        QHash<QString, QString> existing;
        for (const auto& [name, type] : declaredColumns(db, entity->name()))
            existing.insert(name, type);
        if (!existing.contains(QStringLiteral("pk")))
            return false;
        for (const AttributeDescription& a : entity->attributes()) {
            if (existing.value(a.name) != sqlType(a.type))
                return false;
        }
    }
    return true;
}

// Whether the store lacks a table, a column, numbering rows once or the model's
// version, read without taking the write lock: a store that is up to date opens
// while another program writes to it, and its records show even then.
bool needsMigration(QSqlDatabase& db, const ObjectModel& model)
{
    for (const EntityPtr& entity : model.entities()) {
        if (!numbersRowsOnce(db, entity->name()))
            return true;
    }
    QSqlQuery query(db);
    return !readableAsIs(db, model) || !query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()
        || query.value(0).toInt() < model.version();
}

// Lays the model over the store, waiting for another program's write at most `waitMs`.
bool migrateWaitingAtMost(QSqlDatabase& db, const ObjectModel& model, int waitMs, int usualWaitMs, ContextError* error)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs), error))
        return false;
    const bool migrated = migrate(db, model, error);
    query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(usualWaitMs));
    return migrated;
}

} // namespace

QString uniqueConnectionName(const char* purpose)
{
    static QAtomicInt counter;
    return QStringLiteral("mirrel-%1-%2").arg(QLatin1String(purpose)).arg(counter.fetchAndAddRelaxed(1) + 1);
}

ObjectModel mergedModelFromBundle()
{
    QList<ObjectModel> models;
    const QDir folder(QStringLiteral(":/model"));
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            log(lcStore(), QStringLiteral("Cannot read the schema %1").arg(name));
            continue;
        }
        QString error;
        ObjectModel model = ObjectModel::fromJson(file.readAll(), &error);
        if (model.isEmpty())
            log(lcStore(), QStringLiteral("Cannot use the schema %1: %2").arg(name, error));
        else
            models.append(model);
    }
    if (models.isEmpty())
        log(lcStore(), QStringLiteral("No schema for the records store in the bundle"));
    return ObjectModel::merged(models);
}

PersistentStoreCoordinator::PersistentStoreCoordinator(ObjectModel model)
    : m_model(std::move(model))
{
}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

QSqlDatabase PersistentStoreCoordinator::openConnection(const QString& connectionName, ContextError* error) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(m_storePath);
    if (!db.open()) {
        if (error)
            *error = sqlError(QStringLiteral("Cannot open the store %1").arg(m_storePath), db.lastError());
        return db;
    }
    // Every save that has answered must survive the process being killed, so the
    // journal is written ahead and synced in full on each commit.
    QSqlQuery query(db);
    for (const QString& pragma : {QStringLiteral("PRAGMA busy_timeout = %1").arg(m_busyTimeoutMs),
             QStringLiteral("PRAGMA synchronous = FULL")}) {
        if (!run(query, pragma, error)) {
            db.close();
            return db;
        }
    }
    return db;
}

bool PersistentStoreCoordinator::addSqliteStore(const QString& path, ContextError* error)
{
    if (m_model.isEmpty()) {
        if (error)
            *error = ContextError{
                QStringLiteral("The records store has no object model"), QStringLiteral("schema missing")};
        return false;
    }
    if (QFileInfo(path).isDir()) {
        if (error)
            *error
                = ContextError{QStringLiteral("The store path %1 is a folder").arg(path), QStringLiteral("not a file")};
        return false;
    }
    // A store made now holds no records yet, so nothing is lost if the machine
    // stops before its first tables reach the disk (the next launch makes it again,
    // or sets a half-written file aside): it is laid out without waiting for the
    // disk at every step, which is most of what a first launch spends on it.
    const QFileInfo before(path);
    const bool fresh = !before.exists() || before.size() == 0;
    const QString name = uniqueConnectionName("open");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            if (error)
                *error = sqlError(QStringLiteral("Cannot open the store %1").arg(path), db.lastError());
        } else {
            QSqlQuery query(db);
            // Another copy of the game may be writing; wait for it rather than fail.
            ok = run(query, QStringLiteral("PRAGMA busy_timeout = %1").arg(m_busyTimeoutMs), error)
                && (!fresh || run(query, QStringLiteral("PRAGMA synchronous = OFF"), error))
                && run(query, QStringLiteral("PRAGMA journal_mode = WAL"), error);
            if (ok && !(query.next() && query.value(0).toString().compare("wal", Qt::CaseInsensitive) == 0)) {
                ok = false;
                if (error)
                    *error = ContextError{QStringLiteral("The store %1 cannot keep a write-ahead journal").arg(path),
                        query.value(0).toString()};
            }
            if (ok && !fresh)
                ok = run(query, QStringLiteral("PRAGMA synchronous = FULL"), error);
            if (ok) {
                ok = run(query, QStringLiteral("PRAGMA quick_check(1)"), error);
                if (ok) {
                    const QString verdict = query.next() ? query.value(0).toString() : QString();
                    if (verdict != QLatin1String("ok")) {
                        ok = false;
                        if (error)
                            *error = ContextError{
                                QStringLiteral("The store %1 is damaged").arg(path), verdict, false, true};
                    }
                }
            }
            query.finish();
            m_layOverPending = false;
            if (ok && needsMigration(db, m_model)) {
                ContextError why;
                ok = migrateWaitingAtMost(
                    db, m_model, std::min(m_busyTimeoutMs, kLayOverWaitMs), m_busyTimeoutMs, &why);
                // Another program writing keeps the lay-over for later; records that
                // can be read as they are show meanwhile, and no save goes in before it.
                if (!ok && why.busy && readableAsIs(db, m_model)) {
                    ok = true;
                    m_layOverPending = true;
                } else if (!ok && error) {
                    *error = why;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (ok)
        m_storePath = path;
    return ok;
}

bool PersistentStoreCoordinator::finishLayOver(QSqlDatabase& db, ContextError* error)
{
    if (!m_layOverPending)
        return true;
    if (!migrateWaitingAtMost(db, m_model, m_busyTimeoutMs, m_busyTimeoutMs, error))
        return false;
    m_layOverPending = false;
    return true;
}

QString PersistentStoreCoordinator::moveStoreAside(const QString& path)
{
    const QString target = damagedFileName(path);
    // Nothing is claimed kept unless there was a file to keep.
    if (!QFileInfo(path).isFile() || !QFile::rename(path, target))
        return {};
    // A journal left beside a fresh file would be laid over it, so it goes along.
    QStringList moved;
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        if (!QFileInfo::exists(side))
            continue;
        if (QFile::rename(side, target + QLatin1String(suffix))) {
            moved.append(QLatin1String(suffix));
            continue;
        }
        // The shared-memory index holds no rows and is rebuilt from the journal.
        if (QLatin1String(suffix) == QLatin1String("-shm") && QFile::remove(side))
            continue;
        // The store and its journal are read together: a journal that cannot
        // follow keeps the store where it was, as if nothing had been moved.
        for (const QString& done : moved)
            QFile::rename(target + done, path + done);
        QFile::rename(target, path);
        return {};
    }
    return target;
}

} // namespace platform
