#include "platform/TableView.h"

#include "platform/ViewController.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QVariantAnimation>

namespace platform {

namespace {
int scrollAnimationMs = 300;
}

TableViewCell::TableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier)
{
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
}

TableView::TableView(QWidget* parent) : QAbstractScrollArea(parent)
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

void TableView::registerCell(const QString& identifier, std::function<TableViewCell*()> make)
{
    m_factories.insert(identifier, std::move(make));
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier_forIndexPath(const QString& identifier, const IndexPath&)
{
    QList<TableViewCell*>& queue = m_queues[identifier];
    if (!queue.isEmpty())
        return queue.takeLast();
    const auto make = m_factories.constFind(identifier);
    if (make == m_factories.constEnd())
        return nullptr;
    TableViewCell* cell = (*make)();
    if (cell)
        cell->setParent(viewport());
    return cell;
}

void TableView::setTableHeaderView(QWidget* view)
{
    if (m_tableHeaderView == view)
        return;
    if (m_tableHeaderView)
        m_tableHeaderView->hide();
    m_tableHeaderView = view;
    if (view) {
        view->setParent(viewport());
        view->show();
    }
    measure();
    layoutContent();
}

bool TableView::isValid(const IndexPath& indexPath) const
{
    return indexPath.section >= 0 && indexPath.section < m_sections.size() && indexPath.row >= 0
        && indexPath.row < m_sections[indexPath.section].rowTops.size();
}

int TableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < m_sections.size() ? int(m_sections[section].rowTops.size()) : 0;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const
{
    return m_visible.value(key(indexPath));
}

QList<TableViewCell*> TableView::visibleCells() const
{
    return m_visible.values();
}

QWidget* TableView::headerViewForSection(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].header.data() : nullptr;
}

int TableView::contentOffset() const
{
    return verticalScrollBar()->value();
}

QRect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const
{
    if (!isValid(indexPath))
        return {};
    const Section& s = m_sections[indexPath.section];
    return QRect(0, s.rowTops[indexPath.row], viewport()->width(), s.rowHeights[indexPath.row]);
}

bool TableView::indexPathForRowAtPoint(const QPoint& point, IndexPath* indexPath) const
{
    const int y = point.y() + contentOffset();
    for (int section = 0; section < m_sections.size(); ++section) {
        const Section& s = m_sections[section];
        // A header standing over rows takes the touch.
        if (s.header && s.header->isVisible() && s.header->geometry().contains(point))
            return false;
        for (int row = 0; row < s.rowTops.size(); ++row) {
            if (y >= s.rowTops[row] && y < s.rowTops[row] + s.rowHeights[row]) {
                *indexPath = {section, row};
                return true;
            }
        }
    }
    return false;
}

bool TableView::indexPathForSelectedRow(IndexPath* indexPath) const
{
    if (m_hasSelection && indexPath)
        *indexPath = m_selected;
    return m_hasSelection;
}

void TableView::enqueue(TableViewCell* cell)
{
    cell->hide();
    cell->setSelected(false, false);
    m_queues[cell->reuseIdentifier()].append(cell);
}

void TableView::measure()
{
    const int width = viewport()->width();
    int y = 0;
    if (m_tableHeaderView && m_tableHeaderView->isVisibleTo(this)) {
        const QSize hint = m_tableHeaderView->sizeHint();
        y = hint.isValid() ? std::max(hint.height(), m_tableHeaderView->minimumHeight()) : m_tableHeaderView->height();
        m_tableHeaderView->resize(width, y);
    }
    for (Section& s : m_sections) {
        s.top = y;
        y += s.headerHeight;
        for (int row = 0; row < s.rowTops.size(); ++row) {
            s.rowTops[row] = y;
            y += s.rowHeights[row];
        }
    }
    m_contentHeight = y;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

void TableView::reloadData()
{
    for (TableViewCell* cell : std::as_const(m_visible))
        enqueue(cell);
    m_visible.clear();
    for (Section& s : m_sections)
        delete s.header.data();
    m_sections.clear();
    m_hasSelection = false;
    m_loaded = true;
    m_headerWidth = viewport()->width();

    const int sections = m_dataSource ? m_dataSource->numberOfSectionsInTableView(this) : 0;
    for (int section = 0; section < sections; ++section) {
        Section s;
        const int rows = std::max(0, m_dataSource->tableView_numberOfRowsInSection(this, section));
        s.rowTops.resize(rows);
        s.rowHeights.resize(rows);
        for (int row = 0; row < rows; ++row)
            s.rowHeights[row] = m_delegate ? int(m_delegate->tableView_heightForRowAtIndexPath(this, {section, row})) : 44;
        if (m_delegate) {
            s.headerHeight = int(m_delegate->tableView_heightForHeaderInSection(this, section));
            if (QWidget* header = m_delegate->tableView_viewForHeaderInSection(this, section)) {
                header->setParent(viewport());
                header->show();
                s.header = header;
            }
        }
        m_sections.append(s);
    }
    measure();
    layoutContent();
}

void TableView::reloadRowsAtIndexPaths_withRowAnimation(const QList<IndexPath>& indexPaths, RowAnimation)
{
    layoutIfNeeded();
    for (const IndexPath& indexPath : indexPaths) {
        if (!isValid(indexPath))
            continue;
        if (TableViewCell* cell = m_visible.take(key(indexPath)))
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
        const IndexPath indexPath{int(it.key() >> 32), int(quint32(it.key()))};
        const QRect rect = rectForRowAtIndexPath(indexPath);
        if (rect.isNull() || rect.bottom() < offset || rect.top() >= offset + height) {
            enqueue(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int section = 0; section < m_sections.size(); ++section) {
        const Section& s = m_sections[section];
        for (int row = 0; row < s.rowTops.size(); ++row) {
            const int top = s.rowTops[row];
            if (top + s.rowHeights[row] <= offset)
                continue;
            if (top >= offset + height)
                break;
            const IndexPath indexPath{section, row};
            TableViewCell* cell = m_visible.value(key(indexPath));
            if (!cell && m_dataSource) {
                cell = m_dataSource->tableView_cellForRowAtIndexPath(this, indexPath);
                if (!cell)
                    continue;
                cell->setParent(viewport());
                cell->setSelected(m_hasSelection && m_selected == indexPath, false);
                m_visible.insert(key(indexPath), cell);
            }
            cell->setGeometry(0, top - offset, width, s.rowHeights[row]);
            cell->show();
        }
        if (s.header) {
            // The header stays at the top while its section's rows pass under it.
            const int sectionEnd = s.rowTops.isEmpty() ? s.top + s.headerHeight
                                                       : s.rowTops.last() + s.rowHeights.last();
            const int y = std::min(std::max(s.top - offset, 0), sectionEnd - offset - s.headerHeight);
            s.header->setGeometry(0, y, width, s.headerHeight);
            s.header->raise();
        }
    }
}

void TableView::scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& indexPath, ScrollPosition position,
                                                                 bool animated)
{
    layoutIfNeeded();
    if (!isValid(indexPath))
        return;
    const QRect rect = rectForRowAtIndexPath(indexPath);
    const int view = viewport()->height();
    const int pinned = m_sections[indexPath.section].headerHeight; // the header covers the top
    int target = contentOffset();
    switch (position) {
    case ScrollPosition::Top: target = rect.top() - pinned; break;
    case ScrollPosition::Middle: target = rect.center().y() - view / 2; break;
    case ScrollPosition::Bottom: target = rect.bottom() + 1 - view; break;
    case ScrollPosition::None:
        if (rect.top() - pinned < target)
            target = rect.top() - pinned;
        else if (rect.bottom() + 1 > target + view)
            target = rect.bottom() + 1 - view;
        break;
    }
    QScrollBar* bar = verticalScrollBar();
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    const int ms = ViewController::transitionMilliseconds() == 0 ? 0 : scrollAnimationMs;
    if (!animated || ms == 0 || target == bar->value()) {
        bar->setValue(target);
        return;
    }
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
    if (!m_loaded) {
        reloadData();
        return;
    }
    // Headers are made for the table's width, so a new width asks for new ones.
    if (m_delegate && m_headerWidth != viewport()->width()) {
        m_headerWidth = viewport()->width();
        for (int section = 0; section < m_sections.size(); ++section) {
            Section& s = m_sections[section];
            if (!s.header)
                continue;
            delete s.header.data();
            if (QWidget* header = m_delegate->tableView_viewForHeaderInSection(this, section)) {
                header->setParent(viewport());
                header->show();
                s.header = header;
            }
        }
    }
    measure();
    layoutContent();
}

void TableView::scrollContentsBy(int, int)
{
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
    m_pressed = indexPathForRowAtPoint(event->position().toPoint(), &m_pressedRow);
    event->accept();
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_pressed = false;
    IndexPath released;
    if (!indexPathForRowAtPoint(event->position().toPoint(), &released) || !(released == m_pressedRow))
        return;
    if (m_hasSelection) {
        if (TableViewCell* old = cellForRowAtIndexPath(m_selected))
            old->setSelected(false, false);
    }
    m_hasSelection = true;
    m_selected = released;
    if (TableViewCell* cell = cellForRowAtIndexPath(released))
        cell->setSelected(true, false);
    if (m_delegate)
        m_delegate->tableView_didSelectRowAtIndexPath(this, released);
}

} // namespace platform
