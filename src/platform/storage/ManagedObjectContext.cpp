#include "platform/storage/ManagedObjectContext.h"

#include "platform/storage/SqlSupport.h"
#include "platform/system/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>

namespace platform {

namespace {

QVariant fromColumn(const QVariant& column, AttributeType type)
{
    if (column.isNull())
        return {};
    switch (type) {
    case AttributeType::String: return column.toString();
    case AttributeType::Int32: return column.toInt();
    case AttributeType::Int64: return column.toLongLong();
    case AttributeType::Double: return column.toDouble();
    case AttributeType::Boolean: return column.toLongLong() != 0;
    case AttributeType::Date: return QDateTime::fromMSecsSinceEpoch(column.toLongLong(), Qt::UTC);
    }
    return {};
}

QVariant toColumn(const QVariant& value, AttributeType type)
{
    if (!value.isValid() || value.isNull()) {
        if (type == AttributeType::String)
            return QVariant(QMetaType::fromType<QString>());
        return QVariant(QMetaType::fromType<qlonglong>());
    }
    switch (type) {
    case AttributeType::String: return value.toString();
    case AttributeType::Int32: return value.toInt();
    case AttributeType::Int64: return value.toLongLong();
    case AttributeType::Double: return value.toDouble();
    case AttributeType::Boolean: return value.toBool() ? 1 : 0;
    case AttributeType::Date: return value.toDateTime().toMSecsSinceEpoch();
    }
    return {};
}

// Orders two values of one attribute; an absent value sorts as the lowest.
int compareValues(const QVariant& a, const QVariant& b, AttributeType type)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    switch (type) {
    case AttributeType::String: return a.toString().compare(b.toString());
    case AttributeType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case AttributeType::Date: {
        const qint64 x = a.toDateTime().toMSecsSinceEpoch(), y = b.toDateTime().toMSecsSinceEpoch();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
}

constexpr int kDeleteBatch = 500;
// Free pages worth giving back to the disk after a save (a megabyte).
constexpr qint64 kFreePagesWorthGivingBack = 256;

} // namespace

ManagedObjectContext::ManagedObjectContext()
    : m_spaceTimers(std::make_unique<QObject>())
{
}

ManagedObjectContext::~ManagedObjectContext()
{
    closeConnection();
}

void ManagedObjectContext::closeConnection()
{
    if (m_connectionName.isEmpty())
        return;
    // The application's own context lives until the process ends, past Qt's SQL
    // registry; every save has been committed by then, so the file needs nothing more.
    if (!QCoreApplication::instance()) {
        m_connectionName.clear();
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

void ManagedObjectContext::setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator)
{
    closeConnection();
    m_coordinator = std::move(coordinator);
    connectToStore();
}

void ManagedObjectContext::setStoreOpener(std::function<bool(ContextError*)> opener)
{
    m_storeOpener = std::move(opener);
}

void ManagedObjectContext::connectToStore()
{
    m_connectionError = ContextError{QStringLiteral("The records store is not open"), QStringLiteral("no store")};
    if (m_coordinator && !m_coordinator->hasStore())
        m_connectionError.details = QStringLiteral("the store file could not be opened");
    if (!m_coordinator || !m_coordinator->hasStore())
        return;
    const QString name = uniqueConnectionName("context");
    ContextError error;
    QSqlDatabase db = m_coordinator->openConnection(name, &error);
    m_connectionName = name;
    if (!db.isOpen()) {
        m_connectionError = error;
        db = QSqlDatabase();
        closeConnection();
        return;
    }
    m_connectionError = {};
}

bool ManagedObjectContext::reconnect()
{
    if (!m_connectionName.isEmpty())
        return true;
    if (!m_coordinator)
        return false;
    if (!m_coordinator->hasStore() && m_storeOpener) {
        ContextError error;
        if (!m_storeOpener(&error)) {
            m_connectionError = error;
            return false;
        }
    }
    connectToStore();
    return !m_connectionName.isEmpty();
}

QList<ManagedObjectPtr> ManagedObjectContext::fetch(const FetchRequest& request, ContextError* error)
{
    auto fail = [error](ContextError why) {
        if (error)
            *error = std::move(why);
        return QList<ManagedObjectPtr>();
    };
    if (!m_coordinator)
        return fail(m_connectionError);
    const EntityPtr entity = m_coordinator->managedObjectModel().entity(request.entityName);
    if (!entity)
        return fail({QStringLiteral("No entity named %1").arg(request.entityName), QStringLiteral("unknown entity")});
    const int sortIndex = entity->indexOf(request.sortKey);
    if (sortIndex < 0)
        return fail({QStringLiteral("%1 has no attribute %2").arg(entity->name(), request.sortKey),
            QStringLiteral("unknown key")});
    // A store that could not be opened is tried again; the records come back as
    // soon as it opens.
    if (!reconnect())
        return fail(m_connectionError);

    QStringList columns{QStringLiteral("pk")};
    for (const AttributeDescription& a : entity->attributes())
        columns.append(quoted(a.name));
    // Rows that a pending trim drops are as good as deleted already.
    const auto kept = m_keptOnly.constFind(entity->name());
    QString where;
    if (kept != m_keptOnly.cend())
        where = QStringLiteral(" WHERE pk IN (%1)").arg(QStringList(kept->size(), QStringLiteral("?")).join(","));
    // With a limit the store sorts and hands over only the front rows: as many more
    // as pending deletes will skip. An object changed in memory may have moved in
    // the order, so then every row is read and sorted here.
    const bool limited = request.fetchLimit > 0 && !hasChangedObjects(entity->name());
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 %5, pk%6")
                            .arg(columns.join(", "), quoted(entity->name()), where, quoted(request.sortKey),
                                request.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"),
                                limited ? QStringLiteral(" LIMIT ?") : QString());
    if (!query.prepare(sql))
        return fail(sqlError(QStringLiteral("Cannot fetch %1").arg(entity->name()), query.lastError()));
    int bound = 0;
    if (kept != m_keptOnly.cend()) {
        for (qint64 pk : *kept)
            query.bindValue(bound++, pk);
    }
    if (limited)
        query.bindValue(bound, qint64(request.fetchLimit) + pendingDeletes(entity->name()));
    if (!query.exec())
        return fail(sqlError(QStringLiteral("Cannot fetch %1").arg(entity->name()), query.lastError()));

    QHash<qint64, ManagedObjectPtr>& registered = m_registered[entity->name()];
    const QList<AttributeDescription>& attributes = entity->attributes();
    QList<ManagedObjectPtr> result;
    bool needsSort = false;
    while (query.next()) {
        const qint64 pk = query.value(0).toLongLong();
        ManagedObjectPtr& object = registered[pk];
        if (!object) {
            object = ManagedObject::create(entity);
            object->setStoreId(pk);
            for (int i = 0; i < attributes.size(); ++i)
                object->primeValueAt(i, fromColumn(query.value(i + 1), attributes[i].type));
        } else if (m_deletedSet.contains(object.get())) {
            continue;
        }
        needsSort = needsSort || object->hasChanges();
        result.append(object);
    }
    if (query.lastError().isValid())
        return fail(sqlError(QStringLiteral("Cannot fetch %1").arg(entity->name()), query.lastError()));
    for (const ManagedObjectPtr& object : m_inserted) {
        if (object->entityPtr() == entity) {
            result.append(object);
            needsSort = true;
        }
    }
    // Pending changes count as if saved: unsaved records sit after equal stored ones.
    if (needsSort) {
        const AttributeType type = attributes[sortIndex].type;
        std::stable_sort(result.begin(), result.end(), [&](const ManagedObjectPtr& a, const ManagedObjectPtr& b) {
            const int order = compareValues(a->valueAt(sortIndex), b->valueAt(sortIndex), type);
            return request.ascending ? order < 0 : order > 0;
        });
    }
    if (request.fetchLimit > 0 && result.size() > request.fetchLimit)
        result.resize(request.fetchLimit);
    return result;
}

bool ManagedObjectContext::isGoing(const ManagedObjectPtr& object) const
{
    if (m_deletedSet.contains(object.get()))
        return true;
    const auto kept = m_keptOnly.constFind(object->entity().name());
    return kept != m_keptOnly.cend() && !kept->contains(object->storeId());
}

bool ManagedObjectContext::hasChangedObjects(const QString& entityName) const
{
    for (const ManagedObjectPtr& object : m_registered.value(entityName)) {
        if (object->hasChanges())
            return true;
    }
    return false;
}

qsizetype ManagedObjectContext::pendingDeletes(const QString& entityName) const
{
    return std::count_if(m_deleted.cbegin(), m_deleted.cend(),
        [&](const ManagedObjectPtr& object) { return object->entity().name() == entityName; });
}

qsizetype ManagedObjectContext::deleteAllBeyond(const FetchRequest& request, ContextError* error)
{
    if (request.fetchLimit <= 0)
        return 0;
    ContextError failure;
    const QList<ManagedObjectPtr> front = fetch(request, &failure);
    if (!failure.description.isEmpty()) {
        if (error)
            *error = failure;
        return -1;
    }
    const QSet<const ManagedObject*> keep = [&] {
        QSet<const ManagedObject*> set;
        for (const ManagedObjectPtr& object : front)
            set.insert(object.get());
        return set;
    }();
    const QString name = request.entityName;

    // Unsaved objects beyond the front are simply never written.
    const qsizetype before = m_inserted.size();
    m_inserted.removeIf([&](const ManagedObjectPtr& object) {
        return object->entity().name() == name && !keep.contains(object.get());
    });
    qsizetype dropped = before - m_inserted.size();

    // Stored rows beyond the front: counted here, deleted in one statement by the next save.
    QList<qint64> keptRows;
    for (const ManagedObjectPtr& object : front) {
        if (object->storeId() != 0)
            keptRows.append(object->storeId());
    }
    const auto kept = m_keptOnly.constFind(name);
    QSqlQuery count(QSqlDatabase::database(m_connectionName, false));
    auto failed = [&] {
        if (error)
            *error = sqlError(QStringLiteral("Cannot count %1").arg(name), count.lastError());
        return qsizetype(-1);
    };
    QString where;
    if (kept != m_keptOnly.cend())
        where = QStringLiteral(" WHERE pk IN (%1)").arg(QStringList(kept->size(), QStringLiteral("?")).join(","));
    if (!count.prepare(QStringLiteral("SELECT count(*) FROM %1%2").arg(quoted(name), where)))
        return failed();
    qsizetype goingAnyway = 0; // counted rows that pending deletes remove already
    for (const ManagedObjectPtr& object : std::as_const(m_deleted)) {
        if (object->entity().name() == name && (kept == m_keptOnly.cend() || kept->contains(object->storeId())))
            ++goingAnyway;
    }
    if (kept != m_keptOnly.cend()) {
        int bound = 0;
        for (qint64 pk : *kept)
            count.bindValue(bound++, pk);
    }
    if (!count.exec() || !count.next())
        return failed();
    const qsizetype stored = count.value(0).toLongLong() - goingAnyway - keptRows.size();
    if (stored > 0) {
        m_keptOnly.insert(name, keptRows);
        dropped += stored;
    }
    return dropped;
}

ManagedObjectPtr ManagedObjectContext::insertObject(const QString& entityName)
{
    if (!m_coordinator)
        return nullptr;
    const EntityPtr entity = m_coordinator->managedObjectModel().entity(entityName);
    if (!entity)
        return nullptr;
    ManagedObjectPtr object = ManagedObject::create(entity);
    m_inserted.append(object);
    return object;
}

void ManagedObjectContext::deleteObject(const ManagedObjectPtr& object)
{
    if (!object)
        return;
    if (m_inserted.removeOne(object))
        return;
    if (object->storeId() == 0 || m_deletedSet.contains(object.get()))
        return;
    const auto& registered = m_registered.value(object->entity().name());
    if (registered.value(object->storeId()) != object)
        return; // not one of this context's objects
    m_deleted.append(object);
    m_deletedSet.insert(object.get());
}

bool ManagedObjectContext::hasChanges() const
{
    if (!m_inserted.isEmpty() || !m_deleted.isEmpty() || !m_keptOnly.isEmpty())
        return true;
    for (const auto& rows : m_registered) {
        for (const ManagedObjectPtr& object : rows) {
            if (object->hasChanges())
                return true;
        }
    }
    return false;
}

bool ManagedObjectContext::writeChanges(QHash<ManagedObject*, qint64>* newIds, ContextError* error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    auto failed = [error](const QString& what, const QSqlQuery& query) {
        if (error)
            *error = sqlError(what, query.lastError());
        return false;
    };

    // Edits of rows that stay first, while every row still holds the record that was read.
    for (auto rows = m_registered.cbegin(); rows != m_registered.cend(); ++rows) {
        std::shared_ptr<QSqlQuery> update;
        for (const ManagedObjectPtr& object : rows.value()) {
            // A record that is going is never written again, not even its last edit.
            if (!object->hasChanges() || isGoing(object))
                continue;
            const EntityDescription& entity = object->entity();
            if (!update) {
                update = std::make_shared<QSqlQuery>(db);
                QStringList sets;
                for (const AttributeDescription& a : entity.attributes())
                    sets.append(quoted(a.name) + QStringLiteral(" = ?"));
                if (!update->prepare(
                        QStringLiteral("UPDATE %1 SET %2 WHERE pk = ?").arg(quoted(entity.name()), sets.join(", "))))
                    return failed(QStringLiteral("Cannot save %1").arg(entity.name()), *update);
            }
            const int count = int(entity.attributes().size());
            for (int i = 0; i < count; ++i)
                update->bindValue(i, toColumn(object->valueAt(i), entity.attributes()[i].type));
            update->bindValue(count, object->storeId());
            if (!update->exec())
                return failed(QStringLiteral("Cannot save %1").arg(entity.name()), *update);
        }
    }

    // Trims, while the table holds only rows that were there when they were asked.
    for (auto it = m_keptOnly.cbegin(); it != m_keptOnly.cend(); ++it) {
        QSqlQuery query(db);
        const QString sql = it->isEmpty()
            ? QStringLiteral("DELETE FROM %1").arg(quoted(it.key()))
            : QStringLiteral("DELETE FROM %1 WHERE pk NOT IN (%2)")
                  .arg(quoted(it.key()), QStringList(it->size(), QStringLiteral("?")).join(","));
        if (!query.prepare(sql))
            return failed(QStringLiteral("Cannot delete from %1").arg(it.key()), query);
        for (qsizetype i = 0; i < it->size(); ++i)
            query.bindValue(int(i), it->at(i));
        if (!query.exec())
            return failed(QStringLiteral("Cannot delete from %1").arg(it.key()), query);
    }

    // Deletes, in batches: a trimmed ranking may drop thousands of rows at once.
    QHash<QString, QList<qint64>> doomed;
    for (const ManagedObjectPtr& object : m_deleted)
        doomed[object->entity().name()].append(object->storeId());
    for (auto it = doomed.cbegin(); it != doomed.cend(); ++it) {
        const QList<qint64>& ids = it.value();
        for (qsizetype start = 0; start < ids.size(); start += kDeleteBatch) {
            const qsizetype count = std::min<qsizetype>(kDeleteBatch, ids.size() - start);
            QStringList marks(count, QStringLiteral("?"));
            QSqlQuery query(db);
            if (!query.prepare(
                    QStringLiteral("DELETE FROM %1 WHERE pk IN (%2)").arg(quoted(it.key()), marks.join(","))))
                return failed(QStringLiteral("Cannot delete from %1").arg(it.key()), query);
            for (qsizetype i = 0; i < count; ++i)
                query.bindValue(int(i), ids[start + i]);
            if (!query.exec())
                return failed(QStringLiteral("Cannot delete from %1").arg(it.key()), query);
        }
    }

    // Inserts last: a new row may take the number of a row deleted just now, and
    // nothing after this point writes by row number.
    QHash<QString, std::shared_ptr<QSqlQuery>> inserts;
    for (const ManagedObjectPtr& object : m_inserted) {
        const EntityDescription& entity = object->entity();
        std::shared_ptr<QSqlQuery>& query = inserts[entity.name()];
        if (!query) {
            query = std::make_shared<QSqlQuery>(db);
            QStringList names, marks;
            for (const AttributeDescription& a : entity.attributes()) {
                names.append(quoted(a.name));
                marks.append(QStringLiteral("?"));
            }
            if (!query->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(quoted(entity.name()), names.join(", "), marks.join(", "))))
                return failed(QStringLiteral("Cannot save %1").arg(entity.name()), *query);
        }
        for (int i = 0; i < entity.attributes().size(); ++i)
            query->bindValue(i, toColumn(object->valueAt(i), entity.attributes()[i].type));
        if (!query->exec())
            return failed(QStringLiteral("Cannot save %1").arg(entity.name()), *query);
        newIds->insert(object.get(), query->lastInsertId().toLongLong());
    }

    return true;
}

bool ManagedObjectContext::save(ContextError* error)
{
    if (!hasChanges())
        return true;
    if (!reconnect()) {
        if (error)
            *error = m_connectionError;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery control(db);
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (error)
            *error = sqlError(QStringLiteral("Cannot start saving the records"), control.lastError());
        return false;
    }
    const bool dropsRows = !m_deleted.isEmpty() || !m_keptOnly.isEmpty();
    QHash<ManagedObject*, qint64> newIds;
    if (!writeChanges(&newIds, error) || !control.exec(QStringLiteral("COMMIT"))) {
        if (control.lastError().isValid() && error)
            *error = sqlError(QStringLiteral("Cannot save the records"), control.lastError());
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        return false;
    }

    // Only now that the rows are on disk do the objects take their rows. The rows
    // that went are let go first: a new record may have taken one of their numbers.
    // A record that went keeps no row, so nothing done to it later reaches the file.
    auto letGo = [](const ManagedObjectPtr& object) {
        object->setStoreId(0);
        object->setHasChanges(false);
    };
    for (const ManagedObjectPtr& object : std::as_const(m_deleted)) {
        m_registered[object->entity().name()].remove(object->storeId());
        letGo(object);
    }
    m_deleted.clear();
    for (auto it = m_keptOnly.cbegin(); it != m_keptOnly.cend(); ++it) {
        const QSet<qint64> kept(it->cbegin(), it->cend());
        m_registered[it.key()].removeIf([&](QHash<qint64, ManagedObjectPtr>::iterator row) {
            if (kept.contains(row.key()))
                return false;
            letGo(row.value());
            return true;
        });
    }
    for (const ManagedObjectPtr& object : std::as_const(m_inserted)) {
        object->setStoreId(newIds.value(object.get()));
        object->setHasChanges(false);
        m_registered[object->entity().name()].insert(object->storeId(), object);
    }
    m_inserted.clear();
    m_keptOnly.clear();
    m_deletedSet.clear();
    for (auto& rows : m_registered) {
        for (const ManagedObjectPtr& object : rows)
            object->setHasChanges(false);
    }
    if (dropsRows)
        giveSpaceBackLater();
    return true;
}

void ManagedObjectContext::giveSpaceBackLater()
{
    if (m_givingSpaceBack || !QCoreApplication::instance())
        return;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(QStringLiteral("PRAGMA freelist_count")) || !query.next()
        || query.value(0).toLongLong() < kFreePagesWorthGivingBack)
        return;
    m_givingSpaceBack = true;
    QTimer::singleShot(0, m_spaceTimers.get(), [this] { giveSpaceBack(); });
}

void ManagedObjectContext::giveSpaceBack()
{
    m_givingSpaceBack = false;
    if (m_connectionName.isEmpty())
        return;
    // Only a trim of many rows gets here, and the file then holds little more than
    // the ranking: rewriting it copies just those rows, which takes a few
    // milliseconds even after a million rows went. The file stays a plain store.
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(QStringLiteral("VACUUM"))) {
        log(lcStore(), QStringLiteral("The records store keeps its free room: %1").arg(query.lastError().text()));
        return;
    }
    // At the next turn, the journal is folded back and cut, so the file itself
    // shrinks; two short steps rather than one long one.
    QTimer::singleShot(0, m_spaceTimers.get(), [this] {
        if (!m_connectionName.isEmpty())
            QSqlQuery(QSqlDatabase::database(m_connectionName, false))
                .exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    });
}

} // namespace platform
