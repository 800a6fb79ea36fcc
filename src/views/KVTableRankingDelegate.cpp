#include "views/KVTableRankingDelegate.h"

#include "platform/system/Device.h"
#include "platform/ui/Window.h"
#include "views/CellRanking.h"
#include "views/IdiomMetrics.h"
#include "views/RankingListModel.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPainter>

KVTableRankingDelegate::KVTableRankingDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_cell(std::make_unique<CellRanking>())
{
}

KVTableRankingDelegate::~KVTableRankingDelegate() = default;

void KVTableRankingDelegate::windowScaleChanged()
{
    QEvent scaleChange(platform::Window::scaleChangeEvent());
    QCoreApplication::sendEvent(m_cell.get(), &scaleChange);
}

int KVTableRankingDelegate::rowHeight() const
{
    return int(IdiomMetrics::current().rankingRowHeight * platform::Device::scale());
}

CellRanking* KVTableRankingDelegate::cellForRow(const QModelIndex& index, const QRect& rect) const
{
    m_cell->setGeometry(rect);
    m_cell->configurarComObjeto_target_indexPath(
        index.data(RankingListModel::RecordRole), const_cast<KVTableRankingDelegate*>(this), index);
    // The row is never shown, so its layout is brought up to date here, for the texts
    // just set and the row's size.
    m_cell->layout()->invalidate();
    m_cell->layout()->activate();
    return m_cell.get();
}

void KVTableRankingDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CellRanking* cell = cellForRow(index, option.rect);
    // render() places the row in the painter's device, which for a widget being
    // painted is its window, in points: the row's place goes through the painter's
    // transform, which also holds the device's pixels to a point.
    const QPointF at
        = painter->deviceTransform().map(QPointF(option.rect.topLeft())) / painter->device()->devicePixelRatioF();
    cell->render(painter, at.toPoint(), QRegion(), QWidget::DrawChildren);
}

QSize KVTableRankingDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight()};
}
