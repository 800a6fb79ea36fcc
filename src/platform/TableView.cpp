/*
 * Lays out one section of rows inside a scroll area, and makes cells only for rows that meet the
 * viewport. reloadData asks the data source for the row count and asks the delegate for heights
 * and the section header. measure turns those heights into content offsets and a scroll range, and
 * layoutContent places the visible cells and the pinned header from the scroll bar's value. Cells
 * that scroll out are hidden and queued for dequeueReusableCell rather than deleted. The first
 * resize, show or layoutIfNeeded triggers the first load.
 */
#include "platform/TableView.h"

#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace platform {

namespace {
// Shared by every table; an animated scroll reads it when it starts, so a change applies from the
// next scroll on.
int scrollAnimationMs = 300;
}

TableView::TableView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(20);
}

TableView::~TableView() = default;

int TableView::scrollAnimationMilliseconds()
{
    return scrollAnimationMs;
}

void TableView::setScrollAnimationMilliseconds(int ms)
{
    // Negative values are stored as 0, which makes animated scrolls jump at once.
    scrollAnimationMs = std::max(0, ms);
}

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
}

TableViewCell* TableView::dequeueReusableCell()
{
    // Takes the most recently queued cell, so the queue works as a stack; the cell stays hidden
    // until layoutContent shows it.
    return m_queue.isEmpty() ? nullptr : m_queue.takeLast();
}

void TableView::setTableHeaderView(QWidget* view)
{
    // Setting the same view again does nothing, so nothing is measured again.
    if (m_tableHeaderView == view)
        return;
    // The old view is hidden but not deleted or reparented, and measure skips hidden views, so it
    // stops taking space.
    if (m_tableHeaderView)
        m_tableHeaderView->hide();
    m_tableHeaderView = view;
    if (view) {
        view->setParent(viewport());
        view->show();
    }
    // The header's height shifts every row, so offsets are recomputed before cells are placed.
    measure();
    layoutContent();
}

bool TableView::isValid(const IndexPath& indexPath) const
{
    // Row bounds come from m_rowTops, which is sized by the last load; before any load every path
    // is invalid.
    return indexPath.section == 0 && indexPath.row >= 0 && indexPath.row < m_rowTops.size();
}

int TableView::numberOfRowsInSection(int section) const
{
    return section == 0 ? int(m_rowTops.size()) : 0;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const
{
    return indexPath.section == 0 ? m_visible.value(indexPath.row) : nullptr;
}

QList<TableViewCell*> TableView::visibleCells() const
{
    return m_visible.values();
}

QWidget* TableView::headerViewForSection(int section) const
{
    return section == 0 ? m_sectionHeader.data() : nullptr;
}

int TableView::contentOffset() const
{
    return verticalScrollBar()->value();
}

QRect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const
{
    if (!isValid(indexPath))
        return {};
    return QRect(0, m_rowTops[indexPath.row], viewport()->width(), m_rowHeights[indexPath.row]);
}

int TableView::rowAtPoint(const QPoint& point) const
{
    // The header standing over rows takes the touch.
    if (m_sectionHeader && m_sectionHeader->isVisible() && m_sectionHeader->geometry().contains(point))
        return -1;
    // The point is in viewport coordinates, and adding the scroll offset turns it into content
    // coordinates: y 10 at offset 200 checks content y 210.
    const int y = point.y() + contentOffset();
    // Linear scan; a y below the last row returns -1.
    for (int row = 0; row < m_rowTops.size(); ++row) {
        if (y >= m_rowTops[row] && y < m_rowTops[row] + m_rowHeights[row])
            return row;
    }
    return -1;
}

bool TableView::indexPathForSelectedRow(IndexPath* indexPath) const
{
    if (m_selectedRow >= 0 && indexPath)
        *indexPath = {0, m_selectedRow};
    return m_selectedRow >= 0;
}

bool TableView::event(QEvent* event)
{
    if (event->type() == Window::scaleChangeEvent()) {
        // The row count is kept and only heights and the header are asked again; nothing happens
        // before the first load or without both collaborators, yet the event is consumed either
        // way.
        if (m_loaded && m_dataSource && m_delegate) {
            for (int row = 0; row < m_rowHeights.size(); ++row)
                m_rowHeights[row] = int(m_delegate->tableView_heightForRowAtIndexPath(this, {0, row}));
            m_sectionHeaderHeight = int(m_delegate->tableView_heightForHeaderInSection(this, 0));
            // Recording the width here keeps resizeEvent from replacing the new header again at
            // the same width.
            m_headerWidth = viewport()->width();
            takeSectionHeader();
            measure();
            layoutContent();
        }
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TableView::enqueue(TableViewCell* cell)
{
    // Hidden rather than deleted, so the cell keeps its parent and can be handed out again.
    cell->hide();
    m_queue.append(cell);
}

void TableView::measure()
{
    const int width = viewport()->width();
    int y = 0;
    if (m_tableHeaderView && m_tableHeaderView->isVisibleTo(this)) {
        const QSize hint = m_tableHeaderView->sizeHint();
        // A valid size hint is raised to the minimum height, and without one the current height is
        // kept. Example: table header 60, section header 30 and rows 40 and 50 give section top
        // 60, row tops 90 and 130, and content height 180.
        y = hint.isValid() ? std::max(hint.height(), m_tableHeaderView->minimumHeight()) : m_tableHeaderView->height();
        m_tableHeaderView->resize(width, y);
    }
    m_sectionTop = y;
    y += m_sectionHeaderHeight;
    for (int row = 0; row < m_rowTops.size(); ++row) {
        m_rowTops[row] = y;
        y += m_rowHeights[row];
    }
    m_contentHeight = y;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // With a 100-pixel viewport that content scrolls from 0 to 80; content shorter than the view
    // gives a range of 0 to 0.
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

// Asks the delegate for the section's header, which is made for the table's width.
void TableView::takeSectionHeader()
{
    // The old header is deleted before a new one is asked for; when the delegate returns null, the
    // QPointer stays null and no header shows.
    delete m_sectionHeader.data();
    if (QWidget* header = m_delegate->tableView_viewForHeaderInSection(this, 0)) {
        header->setParent(viewport());
        header->show();
        m_sectionHeader = header;
    }
}

void TableView::reloadData()
{
    // Cells are queued, not deleted, so the data source can dequeue them while layoutContent
    // refills the view.
    for (TableViewCell* cell : std::as_const(m_visible))
        enqueue(cell);
    m_visible.clear();
    delete m_sectionHeader.data();
    m_sectionHeaderHeight = 0;
    m_rowTops.clear();
    m_rowHeights.clear();
    // Row numbers may mean other rows after a reload, so the selection is dropped.
    m_selectedRow = -1;
    m_loaded = true;
    m_headerWidth = viewport()->width();

    // Without both collaborators the table loads as empty with no header, yet still counts as
    // loaded.
    if (m_dataSource && m_delegate) {
        // A negative count from the data source is treated as zero rows.
        const int rows = std::max(0, m_dataSource->tableView_numberOfRowsInSection(this, 0));
        m_rowTops.resize(rows);
        m_rowHeights.resize(rows);
        for (int row = 0; row < rows; ++row)
            m_rowHeights[row] = int(m_delegate->tableView_heightForRowAtIndexPath(this, {0, row}));
        m_sectionHeaderHeight = int(m_delegate->tableView_heightForHeaderInSection(this, 0));
        takeSectionHeader();
    }
    measure();
    layoutContent();
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths)
{
    // Loads first, so that visible rows exist to be reloaded.
    layoutIfNeeded();
    for (const IndexPath& indexPath : indexPaths) {
        if (!isValid(indexPath))
            continue;
        // Dropping a visible row's cell makes the following layoutContent ask the data source for
        // that row again; rows out of view have no cell to drop.
        if (TableViewCell* cell = m_visible.take(indexPath.row))
            enqueue(cell);
    }
    layoutContent();
}

void TableView::layoutContent()
{
    const int offset = contentOffset();
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (m_tableHeaderView && m_tableHeaderView->isVisibleTo(this))
        m_tableHeaderView->setGeometry(0, -offset, width, m_tableHeaderView->height());

    // Rows that left the view give their cells back first, so new rows can take them.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // A row past the end, e.g. after a reload shrank the table, gives a null rect and is
        // queued too.
        const QRect rect = rectForRowAtIndexPath({0, it.key()});
        // The bottom is inclusive: a row at 100 with height 40 ends at 139 and leaves once the
        // offset reaches 140.
        if (rect.isNull() || rect.bottom() < offset || rect.top() >= offset + height) {
            enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = 0; row < m_rowTops.size(); ++row) {
        const int top = m_rowTops[row];
        // Tops only increase, so rows ending at or above the offset are skipped, and the first row
        // starting below the view ends the loop.
        if (top + m_rowHeights[row] <= offset)
            continue;
        if (top >= offset + height)
            break;
        TableViewCell* cell = m_visible.value(row);
        if (!cell && m_dataSource) {
            cell = m_dataSource->tableView_cellForRowAtIndexPath(this, {0, row});
            // A data source that returns no cell leaves that row blank; the row is asked for again
            // at the next layout.
            if (!cell)
                continue;
            cell->setParent(viewport());
            m_visible.insert(row, cell);
        }
        // Content y minus the offset gives the viewport y, so existing cells are moved on every
        // scroll.
        cell->setGeometry(0, top - offset, width, m_rowHeights[row]);
        cell->show();
    }
    if (m_sectionHeader) {
        // The header stays at the top while the rows pass under it.
        const int sectionEnd
            = m_rowTops.isEmpty() ? m_sectionTop + m_sectionHeaderHeight : m_rowTops.last() + m_rowHeights.last();
        // With section top 60, header 30 and rows ending at 500: offset 0 puts the header at 60,
        // offset 100 pins it at 0, and offset 480 gives -10, so the section's end pushes it up.
        const int y = std::min(std::max(m_sectionTop - offset, 0), sectionEnd - offset - m_sectionHeaderHeight);
        m_sectionHeader->setGeometry(0, y, width, m_sectionHeaderHeight);
        m_sectionHeader->raise();
    }
}

void TableView::scrollToRowAtIndexPath_atScrollPosition_animated(
    const IndexPath& indexPath, ScrollPosition position, bool animated)
{
    layoutIfNeeded();
    if (!isValid(indexPath))
        return;
    const QRect rect = rectForRowAtIndexPath(indexPath);
    // The header covers the top of the view.
    int target = position == ScrollPosition::Top ? rect.top() - m_sectionHeaderHeight
                                                 : rect.bottom() + 1 - viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    // Row top 300 with header 30 scrolls Top to 270, just under the pinned header; Bottom with
    // height 40 and a 200-pixel viewport gives 340 - 200 = 140. Clamping keeps targets near the
    // ends inside the range.
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    // When ViewController's transition length is 0, scrolls jump even when asked to animate.
    const int ms = ViewController::transitionMilliseconds() == 0 ? 0 : scrollAnimationMs;
    if (!animated || ms == 0 || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    // One animation is made on first need and reused; its steps set the scroll bar, which calls
    // scrollContentsBy and lays out again.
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

void TableView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The first resize performs the first load, which measures and lays out by itself.
    if (!m_loaded) {
        reloadData();
        return;
    }
    // The header is made for the table's width, so a new width asks for a new one.
    if (m_sectionHeader && m_delegate && m_headerWidth != viewport()->width()) {
        m_headerWidth = viewport()->width();
        takeSectionHeader();
    }
    // A new height changes the page step and the range, so measuring always runs.
    measure();
    layoutContent();
}

void TableView::scrollContentsBy(int, int)
{
    // The deltas are ignored: layoutContent places everything from the scroll bar's current value.
    layoutContent();
}

void TableView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    layoutIfNeeded();
}

void TableView::layoutIfNeeded()
{
    if (!m_loaded)
        reloadData();
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    // -1 when the press lands on the pinned header or on no row.
    m_pressedRow = rowAtPoint(event->position().toPoint());
    event->accept();
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressedRow < 0)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    // The pressed row is cleared whatever follows, so a later release cannot reuse it.
    const int pressed = std::exchange(m_pressedRow, -1);
    // Releasing over another row, or off the rows, selects nothing.
    if (rowAtPoint(event->position().toPoint()) != pressed)
        return;
    // The selection is recorded before the delegate is told, so the delegate can read it from
    // indexPathForSelectedRow.
    m_selectedRow = pressed;
    if (m_delegate)
        m_delegate->tableView_didSelectRowAtIndexPath(this, {0, pressed});
}

} // namespace platform
