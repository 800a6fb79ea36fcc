#include "views/RankingListModel.h"

#include "rules/records/KVCoreDataManager.h"

RankingListModel::RankingListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int RankingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(KVCoreDataManager::shared().arrayRecordes().size());
}

QVariant RankingListModel::data(const QModelIndex& index, int role) const
{
    const QList<ClassicoPtr>& list = KVCoreDataManager::shared().arrayRecordes();
    if (!index.isValid() || index.row() >= list.size())
        return {};
    const ClassicoPtr& record = list[index.row()];
    switch (role) {
    case RecordRole: return QVariant::fromValue(record);
    case Qt::DisplayRole: return record ? record->cNome() : QString();
    default: return {};
    }
}

void RankingListModel::reload()
{
    beginResetModel();
    endResetModel();
}

void RankingListModel::reloadRow(int row)
{
    const QModelIndex changed = index(row);
    if (changed.isValid())
        emit dataChanged(changed, changed);
}
