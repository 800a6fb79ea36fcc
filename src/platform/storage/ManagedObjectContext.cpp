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
// Rows a trim may drop on the event loop; a trim of more runs on a helper thread.
constexpr qsizetype kTrimOnTheLoopRows = 10000;
// Free pages worth giving back to the disk after a save (a megabyte).
constexpr qint64 kFreePagesWorthGivingBack = 256;

} // namespace

ManagedObjectContext::ManagedObjectContext()
    : m_spaceTimers(std::make_unique<QObject>())
{
}

ManagedObjectContext::~ManagedObjectContext()
{
    waitForBackgroundTrim();
    closeConnection();
}

void ManagedObjectContext::waitForBackgroundTrim()
{
    if (m_backgroundTrim.joinable())
        m_backgroundTrim.join();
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
    const auto kept = m_trims.constFind(entity->name());
    QString where;
    if (kept != m_trims.cend())
        where = QStringLiteral(" WHERE pk IN (%1)")
                    .arg(QStringList(kept->keptRows.size(), QStringLiteral("?")).join(","));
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
    if (kept != m_trims.cend()) {
        for (qint64 pk : kept->keptRows)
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
        } else if (m_deletedSet.contains(object.get())) {
            continue;
        }
        // Another writer may have changed the row since it was read; an object with
        // no edit of its own shows the row as it is now. One with an edit keeps it,
        // and the save writes it only over the row as it was read.
        if (!object->hasChanges()) {
            for (int i = 0; i < attributes.size(); ++i)
                object->primeValueAt(i, fromColumn(query.value(i + 1), attributes[i].type));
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

    // Stored rows beyond the front: counted here, deleted by the next save.
    PendingTrim pending{request, {}, {}};
    for (const ManagedObjectPtr& object : front) {
        if (object->storeId() != 0)
            pending.keptRows.append(object->storeId());
        else
            pending.keptUnsaved.insert(object.get());
    }
    // Rows that an earlier trim or a delete already takes are not counted again.
    const auto kept = m_trims.constFind(name);
    QSqlQuery count(QSqlDatabase::database(m_connectionName, false));
    auto failed = [&] {
        if (error)
            *error = sqlError(QStringLiteral("Cannot count %1").arg(name), count.lastError());
        return qsizetype(-1);
    };
    QString where;
    if (kept != m_trims.cend())
        where = QStringLiteral(" WHERE pk IN (%1)")
                    .arg(QStringList(kept->keptRows.size(), QStringLiteral("?")).join(","));
    if (!count.prepare(QStringLiteral("SELECT count(*) FROM %1%2").arg(quoted(name), where)))
        return failed();
    qsizetype goingAnyway = 0; // counted rows that pending deletes remove already
    for (const ManagedObjectPtr& object : std::as_const(m_deleted)) {
        if (object->entity().name() == name && (kept == m_trims.cend() || kept->keptRows.contains(object->storeId())))
            ++goingAnyway;
    }
    if (kept != m_trims.cend()) {
        int bound = 0;
        for (qint64 pk : kept->keptRows)
            count.bindValue(bound++, pk);
    }
    if (!count.exec() || !count.next())
        return failed();
    const qsizetype stored = count.value(0).toLongLong() - goingAnyway - pending.keptRows.size();
    pending.dropping = stored;
    if (stored > 0) {
        m_trims.insert(name, pending);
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
    if (!m_inserted.isEmpty() || !m_deleted.isEmpty() || !m_trims.isEmpty())
        return true;
    for (const auto& rows : m_registered) {
        for (const ManagedObjectPtr& object : rows) {
            if (object->hasChanges())
                return true;
        }
    }
    return false;
}

bool ManagedObjectContext::writeChanges(Written* written, ContextError* error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    auto failed = [error](const QString& what, const QSqlQuery& query) {
        if (error)
            *error = sqlError(what, query.lastError());
        return false;
    };

    // Edits first, each only over its row as it was read: a row that another writer
    // has changed or deleted since is left alone, and the object lets go of it.
    for (auto rows = m_registered.cbegin(); rows != m_registered.cend(); ++rows) {
        std::shared_ptr<QSqlQuery> update;
        for (const ManagedObjectPtr& object : rows.value()) {
            // A deleted record is never written again, not even its last edit. One
            // that a trim drops is: the trim below weighs it as the player left it.
            if (!object->hasChanges() || m_deletedSet.contains(object.get()))
                continue;
            const EntityDescription& entity = object->entity();
            const QList<AttributeDescription>& attributes = entity.attributes();
            if (!update) {
                update = std::make_shared<QSqlQuery>(db);
                QStringList sets, same;
                for (const AttributeDescription& a : attributes) {
                    sets.append(quoted(a.name) + QStringLiteral(" = ?"));
                    same.append(quoted(a.name) + QStringLiteral(" IS ?"));
                }
                if (!update->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE pk = ? AND %3")
                                         .arg(quoted(entity.name()), sets.join(", "), same.join(" AND "))))
                    return failed(QStringLiteral("Cannot save %1").arg(entity.name()), *update);
            }
            const int count = int(attributes.size());
            for (int i = 0; i < count; ++i) {
                update->bindValue(i, toColumn(object->valueAt(i), attributes[i].type));
                update->bindValue(count + 1 + i, toColumn(object->storedValueAt(i), attributes[i].type));
            }
            update->bindValue(count, object->storeId());
            if (!update->exec())
                return failed(QStringLiteral("Cannot save %1").arg(entity.name()), *update);
            if (update->numRowsAffected() != 1)
                written->lost.append(object);
        }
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

    // New rows, in two turns around the trims. The table never hands out a row
    // number twice, so a new row never takes the place of one another copy of the
    // game still holds.
    QHash<QString, std::shared_ptr<QSqlQuery>> inserts;
    auto insert = [&](const ManagedObjectPtr& object) {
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
        written->newIds.insert(object.get(), query->lastInsertId().toLongLong());
        return true;
    };
    auto keptByATrim = [&](const ManagedObjectPtr& object) {
        const auto pending = m_trims.constFind(object->entity().name());
        return pending != m_trims.cend() && pending->keptUnsaved.contains(object.get());
    };
    // First those a trim kept: they compete with every stored row, another copy's too.
    for (const ManagedObjectPtr& object : m_inserted) {
        if (keptByATrim(object) && !insert(object))
            return false;
    }
    // The trims decide over the rows as they are inside this write.
    for (auto it = m_trims.cbegin(); it != m_trims.cend(); ++it) {
        if (!trim(db, it.key(), it.value(), written, error))
            return false;
    }
    // Then the ones made after the trim was asked, which it never weighed.
    for (const ManagedObjectPtr& object : m_inserted) {
        if (!keptByATrim(object) && !insert(object))
            return false;
    }
    return true;
}

bool ManagedObjectContext::trim(
    QSqlDatabase& db, const QString& entityName, const PendingTrim& pending, Written* written, ContextError* error)
{
    const qint64 keep = pending.request.fetchLimit;
    // The same order as a fetch: the sort key, then the row number.
    const QString front = QStringLiteral("SELECT pk FROM %1 ORDER BY %2 %3, pk LIMIT ?")
                              .arg(quoted(entityName), quoted(pending.request.sortKey),
                                  pending.request.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    QSqlQuery query(db);
    auto failed = [&] {
        if (error)
            *error = sqlError(QStringLiteral("Cannot delete from %1").arg(entityName), query.lastError());
        return false;
    };
    if (!query.prepare(QStringLiteral("DELETE FROM %1 WHERE pk NOT IN (%2)").arg(quoted(entityName), front)))
        return failed();
    query.bindValue(0, keep);
    if (!query.exec())
        return failed();
    // What is left is just the front, read here so the objects of every other row
    // let go of theirs.
    if (!query.prepare(front))
        return failed();
    query.setForwardOnly(true);
    query.bindValue(0, keep);
    if (!query.exec())
        return failed();
    QSet<qint64>& survivors = written->survivors[entityName];
    while (query.next())
        survivors.insert(query.value(0).toLongLong());
    return !query.lastError().isValid() || failed();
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
    // A store opened while another program wrote may still want its lay-over; no
    // row is written before it.
    if (!m_coordinator->finishLayOver(db, error))
        return false;
    // A trim of very many rows is its own write on a helper thread, after this one:
    // it decides there, inside its own transaction, what it drops.
    QHash<QString, PendingTrim> inBackground;
    if (QCoreApplication::instance()) {
        for (auto it = m_trims.begin(); it != m_trims.end();) {
            if (it->dropping > kTrimOnTheLoopRows && it->keptUnsaved.isEmpty()) {
                inBackground.insert(it.key(), *it);
                it = m_trims.erase(it);
            } else {
                ++it;
            }
        }
    }
    auto putBack = [&] {
        for (auto it = inBackground.cbegin(); it != inBackground.cend(); ++it)
            m_trims.insert(it.key(), *it);
    };
    QSqlQuery control(db);
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        putBack();
        if (error)
            *error = sqlError(QStringLiteral("Cannot start saving the records"), control.lastError());
        return false;
    }
    const bool dropsRows = !m_deleted.isEmpty() || !m_trims.isEmpty();
    Written written;
    if (!writeChanges(&written, error) || !control.exec(QStringLiteral("COMMIT"))) {
        if (control.lastError().isValid() && error)
            *error = sqlError(QStringLiteral("Cannot save the records"), control.lastError());
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        putBack();
        return false;
    }
    // The rows the helper's trim drops are as good as gone: their objects let go now.
    for (auto it = inBackground.cbegin(); it != inBackground.cend(); ++it)
        written.survivors.insert(it.key(), QSet<qint64>(it->keptRows.cbegin(), it->keptRows.cend()));
    if (!inBackground.isEmpty())
        trimInBackground(inBackground);

    // Only now that the rows are on disk do the objects take their rows. The rows
    // that went are let go first, then the new ones are registered under theirs.
    // A record that went keeps no row, so nothing done to it later reaches the file.
    auto letGo = [](const ManagedObjectPtr& object) {
        object->setStoreId(0);
        object->markSaved();
    };
    for (const ManagedObjectPtr& object : std::as_const(m_deleted)) {
        m_registered[object->entity().name()].remove(object->storeId());
        letGo(object);
    }
    m_deleted.clear();
    for (const ManagedObjectPtr& object : std::as_const(written.lost)) {
        m_registered[object->entity().name()].remove(object->storeId());
        letGo(object);
    }
    for (auto it = written.survivors.cbegin(); it != written.survivors.cend(); ++it) {
        m_registered[it.key()].removeIf([&](QHash<qint64, ManagedObjectPtr>::iterator row) {
            if (it->contains(row.key()))
                return false;
            letGo(row.value());
            return true;
        });
    }
    for (const ManagedObjectPtr& object : std::as_const(m_inserted)) {
        const qint64 id = written.newIds.value(object.get());
        const auto survivors = written.survivors.constFind(object->entity().name());
        // A new row that its own save's trim dropped again: another copy's records
        // came before it.
        if (survivors != written.survivors.cend()
            && m_trims.value(object->entity().name()).keptUnsaved.contains(object.get()) && !survivors->contains(id)) {
            letGo(object);
            continue;
        }
        object->setStoreId(id);
        m_registered[object->entity().name()].insert(object->storeId(), object);
    }
    m_inserted.clear();
    m_trims.clear();
    m_deletedSet.clear();
    for (auto& rows : m_registered) {
        for (const ManagedObjectPtr& object : rows)
            object->markSaved();
    }
    if (dropsRows && inBackground.isEmpty())
        giveSpaceBackLater();
    return true;
}

void ManagedObjectContext::trimInBackground(const QHash<QString, PendingTrim>& trims)
{
    waitForBackgroundTrim();
    m_backgroundTrim = std::thread([coordinator = m_coordinator, trims] {
        const QString name = uniqueConnectionName("trim");
        {
            ContextError error;
            QSqlDatabase db = coordinator->openConnection(name, &error);
            QSqlQuery query(db);
            bool ok = db.isOpen() && query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (auto it = trims.cbegin(); ok && it != trims.cend(); ++it) {
                const PendingTrim& trim = it.value();
                ok = query.prepare(
                    QStringLiteral("DELETE FROM %1 WHERE pk NOT IN (SELECT pk FROM %1 ORDER BY %2 %3, pk LIMIT ?)")
                        .arg(quoted(it.key()), quoted(trim.request.sortKey),
                            trim.request.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC")));
                query.bindValue(0, qint64(trim.request.fetchLimit));
                ok = ok && query.exec();
            }
            ok = ok && query.exec(QStringLiteral("COMMIT"));
            if (!ok) {
                const QString why = db.isOpen() ? query.lastError().text() : error.description;
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                // The rows stay, and the next reload asks for the trim again.
                log(lcStore(),
                    QStringLiteral("The records store keeps the rows beyond the ranking for now: %1").arg(why));
            } else {
                // The file then holds little more than the ranking: rewriting it gives
                // the room back, and folding the journal back shrinks the file itself.
                query.exec(QStringLiteral("VACUUM"));
                query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            }
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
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
