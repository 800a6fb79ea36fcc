#include "views/KVTableRankingView.h"

#include "platform/ui/AnimationLengths.h"
#include "platform/ui/Window.h"
#include "views/CellRanking.h"
#include "views/KVHeaderView.h"
#include "views/KVTableRankingDelegate.h"
#include "views/RankingListModel.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

KVTableRankingView::KVTableRankingView(QWidget* parent)
    : QAbstractItemView(parent)
{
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
    setDelegateHandler(new KVTableRankingDelegate(this));
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (m_delegateHandler)
            m_delegateHandler->didSelectRow(this, index);
    });
}

KVTableRankingView::~KVTableRankingView() = default;

void KVTableRankingView::setDelegateHandler(KVTableRankingDelegate* handler)
{
    if (m_delegateHandler == handler)
        return;
    KVTableRankingDelegate* old = m_delegateHandler;
    m_delegateHandler = handler;
    if (handler && !handler->parent())
        handler->setParent(this);
    setItemDelegate(handler);
    setModel(handler ? handler->rankingModel() : nullptr);
    if (old && old->parent() == this)
        old->deleteLater();
}

void KVTableRankingView::setTableHeaderView(QWidget* view)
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
    updateGeometries();
}

KVHeaderView* KVTableRankingView::sectionHeader() const
{
    return m_sectionHeader;
}

int KVTableRankingView::tableHeaderHeight() const
{
    if (!m_tableHeaderView || !m_tableHeaderView->isVisibleTo(this))
        return 0;
    const QSize hint = m_tableHeaderView->sizeHint();
    return hint.isValid() ? std::max(hint.height(), m_tableHeaderView->minimumHeight()) : m_tableHeaderView->height();
}

void KVTableRankingView::reloadData()
{
    if (RankingListModel* rows = m_delegateHandler ? m_delegateHandler->rankingModel() : nullptr)
        rows->reload();
}

void KVTableRankingView::reloadRow(int row)
{
    loadIfNeeded();
    if (m_delegateHandler && row >= 0 && row < m_rows)
        m_delegateHandler->rankingModel()->reloadRow(row);
}

void KVTableRankingView::reset()
{
    // The old cells go with the old rows; a shown table loads the new ones at once.
    QAbstractItemView::reset();
    m_loaded = false;
    m_rows = 0;
    if (isVisible())
        loadIfNeeded();
}

void KVTableRankingView::loadIfNeeded()
{
    if (m_loaded || !m_delegateHandler || !model())
        return;
    m_loaded = true;
    m_rows = model()->rowCount();
    m_rowHeight = m_delegateHandler->rowHeight();
    m_sectionHeaderHeight = m_delegateHandler->headerHeight();
    takeSectionHeader();
    updateGeometries();
}

// A row gets its cell from the handler when it first comes into view, and keeps
// it: the list holds a hundred rows and a few more, and making them all at once
// would hold up the screen that shows the table.
void KVTableRankingView::openCellsInView()
{
    if (!m_loaded || m_rows == 0 || m_rowHeight <= 0)
        return;
    const int top = verticalOffset() - rowsTop();
    const int first = std::clamp(top / m_rowHeight, 0, m_rows - 1);
    const int last = std::clamp((top + viewport()->height()) / m_rowHeight, 0, m_rows - 1);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (!indexWidget(index))
            openPersistentEditor(index);
    }
}

// The header is made for the table's width.
void KVTableRankingView::takeSectionHeader()
{
    // The old header leaves at the next turn of the event loop: this runs inside
    // resizes and changes of factor, while the window may still be walking its widgets.
    if (KVHeaderView* old = m_sectionHeader.data()) {
        old->hide();
        old->deleteLater();
    }
    m_headerWidth = viewport()->width();
    m_sectionHeader = m_delegateHandler->newHeaderView(m_headerWidth);
    if (m_sectionHeader) {
        m_sectionHeader->setParent(viewport());
        m_sectionHeader->show();
    }
}

void KVTableRankingView::measure()
{
    m_sectionTop = tableHeaderHeight();
    if (m_tableHeaderView && m_tableHeaderView->isVisibleTo(this))
        m_tableHeaderView->resize(viewport()->width(), m_sectionTop);
    const int contentHeight = rowTop(m_rows);
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, contentHeight - viewport()->height()));
}

void KVTableRankingView::updateGeometries()
{
    measure();
    openCellsInView();
    QAbstractItemView::updateGeometries(); // places the cells
    placeHeaders();
}

void KVTableRankingView::placeHeaders()
{
    const int offset = verticalOffset();
    const int width = viewport()->width();
    if (m_tableHeaderView && m_tableHeaderView->isVisibleTo(this))
        m_tableHeaderView->setGeometry(0, -offset, width, m_sectionTop);
    if (m_sectionHeader) {
        // The header stays at the top while the rows pass under it, and leaves with
        // the last row.
        const int sectionEnd = rowTop(m_rows);
        const int y = std::min(std::max(m_sectionTop - offset, 0), sectionEnd - offset - m_sectionHeaderHeight);
        m_sectionHeader->setGeometry(0, y, width, m_sectionHeaderHeight);
        m_sectionHeader->raise();
    }
}

void KVTableRankingView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy); // moves the cells and the view above the section
    openCellsInView();
    placeHeaders();
}

QRect KVTableRankingView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    return {0, rowTop(index.row()) - verticalOffset(), viewport()->width(), m_rowHeight};
}

QModelIndex KVTableRankingView::indexAt(const QPoint& point) const
{
    // The header standing over rows takes the touch.
    if (m_sectionHeader && m_sectionHeader->isVisible() && m_sectionHeader->geometry().contains(point))
        return {};
    const int y = point.y() + verticalOffset() - rowsTop();
    if (!model() || y < 0 || m_rowHeight <= 0 || y >= m_rows * m_rowHeight)
        return {};
    return model()->index(y / m_rowHeight, 0);
}

void KVTableRankingView::scrollToRow(int row, ScrollHint hint, bool animated)
{
    loadIfNeeded();
    if (row < 0 || row >= m_rows)
        return;
    const int top = rowTop(row);
    const int bottom = top + m_rowHeight;
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    int target = bar->value();
    switch (hint) {
    case PositionAtTop: target = top - m_sectionHeaderHeight; break;
    case PositionAtBottom: target = bottom - height; break;
    case PositionAtCenter: target = (top + bottom - height) / 2; break;
    case EnsureVisible:
        if (top - m_sectionHeaderHeight < target)
            target = top - m_sectionHeaderHeight;
        else if (bottom > target + height)
            target = bottom - height;
        break;
    }
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    const int ms = platform::animationLengths().scroll;
    if (!animated || ms <= 0 || target == bar->value()) {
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

void KVTableRankingView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.isValid())
        scrollToRow(index.row(), hint, false);
}

CellRanking* KVTableRankingView::cellForRow(int row) const
{
    if (!model() || row < 0 || row >= m_rows)
        return nullptr;
    const QModelIndex index = model()->index(row, 0);
    if (!visualRect(index).intersects(viewport()->rect()))
        return nullptr;
    return qobject_cast<CellRanking*>(indexWidget(index));
}

// The table takes no keyboard focus: its current row moves only by touch.
QModelIndex KVTableRankingView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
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
    if (!m_loaded) {
        loadIfNeeded();
        return;
    }
    // The header is made for the table's width, so a new width asks for a new one.
    if (m_sectionHeader && m_headerWidth != viewport()->width())
        takeSectionHeader();
    updateGeometries();
}

bool KVTableRankingView::event(QEvent* event)
{
    if (event->type() != platform::Window::scaleChangeEvent())
        return QAbstractItemView::event(event);
    if (m_loaded && m_delegateHandler) {
        m_rowHeight = m_delegateHandler->rowHeight();
        m_sectionHeaderHeight = m_delegateHandler->headerHeight();
        takeSectionHeader();
        updateGeometries();
    }
    return true;
}

void KVTableRankingView::showEvent(QShowEvent* event)
{
    QAbstractItemView::showEvent(event);
    loadIfNeeded();
}

void KVTableRankingView::mousePressEvent(QMouseEvent* event)
{
    // A touch stops a scroll under way; one beside the rows (on the header, or
    // below the last row) leaves the selection as it is.
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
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
