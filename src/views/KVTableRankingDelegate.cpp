#include "views/KVTableRankingDelegate.h"

#include "platform/system/Device.h"
#include "platform/system/Localized.h"
#include "rules/records/KVCoreDataManager.h"
#include "views/CellRanking.h"
#include "views/IdiomMetrics.h"
#include "views/KVHeaderView.h"
#include "views/KVTableRankingView.h"
#include "views/RankingListModel.h"

KVTableRankingDelegate::KVTableRankingDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(new RankingListModel(this))
{
}

int KVTableRankingDelegate::rowHeight() const
{
    return int(IdiomMetrics::current().rankingRowHeight * platform::Device::scale());
}

int KVTableRankingDelegate::headerHeight() const
{
    return int(IdiomMetrics::current().rankingHeaderHeight * platform::Device::scale());
}

KVHeaderView* KVTableRankingDelegate::newHeaderView(int tableWidth) const
{
    return KVHeaderView::newHeaderViewWithTitle_tableWidth(platform::localized("Top 100"), float(tableWidth));
}

void KVTableRankingDelegate::didSelectRow(KVTableRankingView* table, const QModelIndex& index) const
{
    const ClassicoPtr record = index.data(RankingListModel::RecordRole).value<ClassicoPtr>();
    if (record && record == KVCoreDataManager::shared().currentClassico())
        table->scrollToRow(0, QAbstractItemView::PositionAtBottom, true);
}

QWidget* KVTableRankingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return new CellRanking(parent);
}

void KVTableRankingDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A row of this table only ever holds a CellRanking.
    if (auto* cell = qobject_cast<CellRanking*>(editor))
        cell->configurarComObjeto_target_indexPath(
            index.data(RankingListModel::RecordRole), const_cast<KVTableRankingDelegate*>(this), index);
}

void KVTableRankingDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const { }

void KVTableRankingDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

QSize KVTableRankingDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight()};
}
