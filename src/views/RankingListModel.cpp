/*
 * Serves one ranking table a held list of records and the last match's record, by row and role.
 * setStore points the model at a records store and reads it at once. reload() takes the store's
 * list again inside a model reset. reloadRow() only tells views that one row's fields changed,
 * without reading anything.
 */
#include "views/RankingListModel.h"

#include "rules/records/KVCoreDataManager.h"
#include "views/CellRanking.h"

RankingListModel::RankingListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void RankingListModel::setStore(const KVCoreDataManager* store)
{
    m_store = store;
    reload();
}

int RankingListModel::rowCount(const QModelIndex& parent) const
{
    // As a flat list, only the invisible root has rows; any valid parent gets 0.
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant RankingListModel::data(const QModelIndex& index, int role) const
{
    // A row past the held list, for instance an index kept from before a reload, yields an empty
    // value.
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const ClassicoPtr& record = m_records[index.row()];
    switch (role) {
    case RecordRole: return QVariant::fromValue(record);
    case LastMatchRecordRole: return QVariant::fromValue(m_lastMatch);
    // This compares pointers, so a record with equal fields does not count. A null record never
    // counts, even when there is no last match.
    case IsLastMatchRole: return record && record == m_lastMatch;
    case Qt::DisplayRole: return record ? record->cNome() : QString();
    case Qt::AccessibleTextRole:
        if (!record)
            return {};
        return QStringLiteral("%1, %2, %3, %4")
            .arg(CellRanking::positionText(index.row()), record->cNome(), CellRanking::dateText(record->cData()),
                CellRanking::scoreText(record->cRecorde()));
    default: return {};
    }
}

void RankingListModel::reload()
{
    // The reset around the swap makes views drop their old indexes before the list changes under
    // them. Without a store, the list is emptied.
    beginResetModel();
    m_records = m_store ? m_store->arrayRecordes() : QList<ClassicoPtr>();
    m_lastMatch = m_store ? m_store->currentClassico() : nullptr;
    endResetModel();
}

void RankingListModel::reloadRow(int row)
{
    // index() is invalid for a row outside the list, so nothing is emitted for it.
    const QModelIndex changed = index(row);
    if (changed.isValid())
        emit dataChanged(changed, changed);
}
