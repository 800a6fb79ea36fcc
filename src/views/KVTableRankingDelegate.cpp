#include "views/KVTableRankingDelegate.h"

#include "platform/Device.h"
#include "platform/Localized.h"
#include "rules/records/KVCoreDataManager.h"
#include "views/CellRanking.h"
#include "views/IdiomMetrics.h"
#include "views/KVHeaderView.h"

KVTableRankingDelegate::KVTableRankingDelegate(QObject* parent)
    : QObject(parent)
{
}

int KVTableRankingDelegate::tableView_numberOfRowsInSection(platform::TableView*, int)
{
    return int(KVCoreDataManager::shared().arrayRecordes().size());
}

platform::TableViewCell* KVTableRankingDelegate::tableView_cellForRowAtIndexPath(
    platform::TableView* table, const platform::IndexPath& indexPath)
{
    const QList<ClassicoPtr>& list = KVCoreDataManager::shared().arrayRecordes();
    // The list does not change while a ranking is on screen; a row past it gets
    // an empty cell rather than a crash.
    const ClassicoPtr record = indexPath.row >= 0 && indexPath.row < list.size() ? list[indexPath.row] : nullptr;
    // A row of this table only ever holds a CellRanking; a new one stands in when
    // no cell waits to be reused.
    auto* cell = qobject_cast<CellRanking*>(table->dequeueReusableCell());
    if (!cell)
        cell = new CellRanking;
    cell->configurarComObjeto_target_indexPath(record ? QVariant::fromValue(record) : QVariant(), this, indexPath);
    return cell;
}

double KVTableRankingDelegate::tableView_heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&)
{
    return IdiomMetrics::current().rankingRowHeight * Device::scale();
}

double KVTableRankingDelegate::tableView_heightForHeaderInSection(platform::TableView*, int)
{
    return IdiomMetrics::current().rankingHeaderHeight * Device::scale();
}

QWidget* KVTableRankingDelegate::tableView_viewForHeaderInSection(platform::TableView* table, int)
{
    return KVHeaderView::newHeaderViewWithTitle_tableWidth(platform::localized("Top 100"), float(table->width()));
}

void KVTableRankingDelegate::tableView_didSelectRowAtIndexPath(
    platform::TableView* table, const platform::IndexPath& indexPath)
{
    const KVCoreDataManager& store = KVCoreDataManager::shared();
    if (indexPath.row < 0 || indexPath.row >= store.arrayRecordes().size())
        return;
    if (store.arrayRecordes()[indexPath.row] == store.currentClassico())
        table->scrollToRowAtIndexPath_atScrollPosition_animated(
            {0, 0}, platform::TableView::ScrollPosition::Bottom, true);
}
