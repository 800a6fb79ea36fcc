/*
 * Lays out, draws and scrolls the ranking rows itself, in content coordinates that start at the
 * top of the view above the section: that view is m_sectionTop high, the section header follows,
 * then rows of m_rowHeight each. The vertical scroll bar's value is the offset into that content,
 * and updateGeometries() sets its range and then places both header widgets, which are children of
 * the table rather than of the viewport. Each paint asks the handler to draw just the rows under
 * the damaged area. takeSizes() must run before updateGeometries() whenever the factor or width
 * changes, because the range and the header's place come from the heights it stores.
 */
#include "views/KVTableRankingView.h"

#include "platform/system/Localized.h"
#include "platform/ui/AnimationLengths.h"
#include "platform/ui/Window.h"
#include "views/KVHeaderView.h"
#include "views/KVTableRankingDelegate.h"
#include "views/RankingAccessible.h"
#include "views/RankingListModel.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

KVTableRankingView::KVTableRankingView(QWidget* parent)
    : QAbstractItemView(parent)
    , m_model(new RankingListModel(this))
{
    RankingAccessible::install();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(ScrollPerPixel);
    verticalScrollBar()->setSingleStep(20);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setAutoScroll(false);
    // Clear: the screen's wood shows behind the rows.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("KVTableRankingView { background: transparent; }"));
    setAccessibleName(platform::localized("Top 100"));
    setModel(m_model);
    // The model is set first. setDelegateHandler() calls takeSizes(), but m_sectionHeader is still
    // null at this point, so only the row height is taken here; the header's height is taken at
    // the first resize.
    setDelegateHandler(new KVTableRankingDelegate(this));
    // The header and the view above the section are the table's own children, not
    // the viewport's, so a screen reader finds them in the table beside its rows.
    m_sectionHeader = KVHeaderView::newHeaderViewWithTitle_tableWidth(platform::localized("Top 100"), 0.f);
    // A widget given a new parent is hidden, so it must be shown again here.
    m_sectionHeader->setParent(this);
    m_sectionHeader->show();
    // A touch on the last match's record brings the table back to the top.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Row 0 with PositionAtBottom aims at rowsTop() + m_rowHeight - viewport height. That is
        // below the scroll bar's minimum unless the viewport is shorter than one row past the
        // headers, so the clamp in scrollToRow() brings the table to the top.
        if (index.data(RankingListModel::IsLastMatchRole).toBool())
            scrollToRow(0, PositionAtBottom, true);
    });
}

KVTableRankingView::~KVTableRankingView() = default;

void KVTableRankingView::setDelegateHandler(KVTableRankingDelegate* handler)
{
    if (m_delegateHandler == handler)
        return;
    KVTableRankingDelegate* old = m_delegateHandler;
    m_delegateHandler = handler;
    // A handler with no parent is taken into the table's ownership. The old one is deleted later,
    // and only if the table owned it, since it may still be in use by a paint in progress.
    if (handler && !handler->parent())
        handler->setParent(this);
    setItemDelegate(handler);
    if (old && old->parent() == this)
        old->deleteLater();
    // The new handler may give another row height.
    takeSizes();
}

void KVTableRankingView::setRecordsStore(const KVCoreDataManager& store)
{
    m_model->setStore(&store);
}

void KVTableRankingView::setTableHeaderView(QWidget* view)
{
    if (m_tableHeaderView == view)
        return;
    if (m_tableHeaderView)
        m_tableHeaderView->hide();
    m_tableHeaderView = view;
    if (view) {
        // Giving the view a new parent hides it, so it is shown again. The section header is then
        // raised so that it stays above the view where the two overlap.
        view->setParent(this);
        view->show();
        m_sectionHeader->raise();
    }
    // The view's height is m_sectionTop, so every row moves.
    updateGeometries();
}

int KVTableRankingView::rowCount() const
{
    return model() ? model()->rowCount() : 0;
}

int KVTableRankingView::tableHeaderHeight() const
{
    if (!m_tableHeaderView || !m_tableHeaderView->isVisibleTo(this))
        return 0;
    const QSize hint = m_tableHeaderView->sizeHint();
    // Takes the size hint's height, but never less than the minimum height. With no valid hint it
    // takes the widget's current height.
    return hint.isValid() ? std::max(hint.height(), m_tableHeaderView->minimumHeight()) : m_tableHeaderView->height();
}

void KVTableRankingView::reloadData()
{
    m_model->reload();
}

void KVTableRankingView::reloadRow(int row)
{
    // Loads the list first, so the row exists to be reloaded.
    loadIfNeeded();
    m_model->reloadRow(row);
}

void KVTableRankingView::reset()
{
    QAbstractItemView::reset();
    updateGeometries();
    viewport()->update();
}

void KVTableRankingView::loadIfNeeded()
{
    // std::exchange returns the old flag. The first call sees false and reloads, and every later
    // call sees true and returns.
    if (std::exchange(m_loaded, true))
        return;
    m_model->reload();
}

// The heights of a row and of the header at the window's factor now, and the
// header laid out for the table's width.
void KVTableRankingView::takeSizes()
{
    // With no handler, the row height is 0, and paintEvent() and indexAt() then do nothing.
    m_rowHeight = m_delegateHandler ? m_delegateHandler->rowHeight() : 0;
    if (m_sectionHeader) {
        m_sectionHeader->layOutForTableWidth(float(viewport()->width()));
        m_sectionHeaderHeight = m_sectionHeader->height();
    }
}

void KVTableRankingView::updateGeometries()
{
    m_sectionTop = tableHeaderHeight();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // Example: a 50-point view above, a 30-point header, 10 rows of 60 and a 400-point viewport
    // give rowTop(10) = 680, so the range is 0 to 280.
    bar->setRange(0, std::max(0, rowTop(rowCount()) - viewport()->height()));
    QAbstractItemView::updateGeometries();
    placeHeaders();
}

void KVTableRankingView::placeHeaders()
{
    const QPoint origin = viewport()->geometry().topLeft();
    const int offset = verticalOffset();
    const int width = viewport()->width();
    if (m_tableHeaderView && m_tableHeaderView->isVisibleTo(this))
        m_tableHeaderView->setGeometry(origin.x(), origin.y() - offset, width, m_sectionTop);
    if (m_sectionHeader) {
        // The header stays at the top while the rows pass under it, and leaves with
        // the last row.
        const int sectionEnd = rowTop(rowCount());
        // Example: with sectionTop 50, header 30 and sectionEnd 680, offset 20 gives y = 30.
        // Offset 280 gives max(-230, 0) = 0, so the header is pinned to the top. Once sectionEnd -
        // offset - 30 drops below 0, the header leaves upward with the last row.
        const int y = std::min(std::max(m_sectionTop - offset, 0), sectionEnd - offset - m_sectionHeaderHeight);
        m_sectionHeader->setGeometry(origin.x(), origin.y() + y, width, m_sectionHeaderHeight);
    }
}

void KVTableRankingView::scrollContentsBy(int, int)
{
    // The rows are drawn, not placed: the whole view is drawn again at the new offset.
    viewport()->update();
    placeHeaders();
}

void KVTableRankingView::paintEvent(QPaintEvent* event)
{
    const int rows = rowCount();
    if (rows == 0 || m_rowHeight <= 0 || !m_delegateHandler)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    // Viewport y is turned into a position relative to the first row. The clamps keep first and
    // last within the list even when the area starts above the rows, where top is negative.
    const int top = area.top() + verticalOffset() - rowsTop();
    const int first = std::clamp(top / m_rowHeight, 0, rows - 1);
    const int last = std::clamp((top + area.height()) / m_rowHeight, 0, rows - 1);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0);
        option.rect = visualRect(index);
        // The clamped end rows may lie outside the area, so each row is checked before it is
        // drawn.
        if (option.rect.intersects(area))
            m_delegateHandler->paint(&painter, option, index);
    }
}

QRect KVTableRankingView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Viewport coordinates, the full width of the viewport.
    return {0, rowTop(index.row()) - verticalOffset(), viewport()->width(), m_rowHeight};
}

QModelIndex KVTableRankingView::indexAt(const QPoint& point) const
{
    // The header standing over rows takes the touch.
    const QPoint inTable = point + viewport()->geometry().topLeft();
    // The header's geometry is in the table's coordinates, so the viewport point is shifted by the
    // viewport's place before the test.
    if (m_sectionHeader && m_sectionHeader->isVisible() && m_sectionHeader->geometry().contains(inTable))
        return {};
    const int y = point.y() + verticalOffset() - rowsTop();
    // Points above the first row, past the last row, or with no row height give no index.
    if (y < 0 || m_rowHeight <= 0 || y >= rowCount() * m_rowHeight)
        return {};
    return model()->index(y / m_rowHeight, 0);
}

void KVTableRankingView::scrollToRow(int row, ScrollHint hint, bool animated)
{
    loadIfNeeded();
    if (row < 0 || row >= rowCount())
        return;
    const int top = rowTop(row);
    const int bottom = top + m_rowHeight;
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    int target = bar->value();
    // The header covers the top of the view: a row is in sight only below it.
    switch (hint) {
    // Each target measures a row's top from just below the header, since the header hides the top
    // of the viewport.
    case PositionAtTop: target = top - m_sectionHeaderHeight; break;
    case PositionAtBottom: target = bottom - height; break;
    case PositionAtCenter: target = (top - m_sectionHeaderHeight + bottom - height) / 2; break;
    case EnsureVisible:
        // EnsureVisible only moves when the row is partly hidden above or below. Otherwise it
        // keeps the current value.
        if (top - m_sectionHeaderHeight < target)
            target = top - m_sectionHeaderHeight;
        else if (bottom > target + height)
            target = bottom - height;
        break;
    }
    target = std::clamp(target, bar->minimum(), bar->maximum());
    // A scroll already under way is stopped before the new target is taken, so two animations
    // never move the bar against each other.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    const int ms = platform::animationLengths().scroll;
    // Jumps at once when animation is not asked for, when its length is zero, or when the bar is
    // already at the target.
    if (!animated || ms <= 0 || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    // The animation is made once and reused. Each value it gives moves the scroll bar, which
    // reaches scrollContentsBy().
    if (!m_scrollAnimation) {
        m_scrollAnimation = new QVariantAnimation(this);
        m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
    }
    m_scrollAnimation->setDuration(ms);
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

void KVTableRankingView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.isValid())
        scrollToRow(index.row(), hint, false);
}

CellRanking* KVTableRankingView::cellForRow(int row) const
{
    if (!m_delegateHandler || row < 0 || row >= rowCount())
        return nullptr;
    const QModelIndex index = model()->index(row, 0);
    const QRect rect = visualRect(index);
    // The handler fills and returns its one prototype row, so the pointer shows this row only
    // until the next cellForRow() or paint.
    if (!rect.intersects(viewport()->rect()))
        return nullptr;
    return m_delegateHandler->cellForRow(index, rect);
}

// The table takes no keyboard focus: its current row moves only by touch.
QModelIndex KVTableRankingView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    // Returning the current index keeps keyboard movement from changing the current row.
    return currentIndex();
}

int KVTableRankingView::horizontalOffset() const
{
    return 0;
}

int KVTableRankingView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool KVTableRankingView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void KVTableRankingView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    // Only the rectangle's top and bottom are looked at. If one end misses the rows, the other end
    // alone is selected.
    const QModelIndex first = indexAt(area.topLeft());
    const QModelIndex last = indexAt(area.bottomLeft());
    if (first.isValid() && last.isValid())
        selectionModel()->select(QItemSelection(first, last), command);
    else if (first.isValid() || last.isValid())
        selectionModel()->select(first.isValid() ? first : last, command);
}

QRegion KVTableRankingView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            region += visualRect(model()->index(row, 0));
    return region;
}

void KVTableRankingView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    // The header is laid out for the table's width.
    takeSizes();
    // The heights are taken first, so the scroll range and the header's place use the new width.
    updateGeometries();
}

bool KVTableRankingView::event(QEvent* event)
{
    // The scale-change event is handled here and consumed, without passing it on. The handler's
    // row takes its new fonts, then the heights and scroll range are taken again.
    if (event->type() != platform::Window::scaleChangeEvent())
        return QAbstractItemView::event(event);
    if (m_delegateHandler)
        m_delegateHandler->windowScaleChanged();
    takeSizes();
    updateGeometries();
    viewport()->update();
    return true;
}

void KVTableRankingView::showEvent(QShowEvent* event)
{
    QAbstractItemView::showEvent(event);
    // The first show loads the list; later shows keep it.
    loadIfNeeded();
}

void KVTableRankingView::mousePressEvent(QMouseEvent* event)
{
    // A touch stops a scroll under way; one beside the rows (on the header, or
    // below the last row) leaves the selection as it is.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    // The result is kept so that the matching release, wherever it lands, is swallowed too.
    m_pressBesideRows = !indexAt(event->position().toPoint()).isValid();
    if (m_pressBesideRows)
        return event->accept();
    QAbstractItemView::mousePressEvent(event);
}

void KVTableRankingView::mouseReleaseEvent(QMouseEvent* event)
{
    // A touch that began beside the rows is no touch on a row, wherever it ends.
    if (std::exchange(m_pressBesideRows, false))
        return event->accept();
    QAbstractItemView::mouseReleaseEvent(event);
}
