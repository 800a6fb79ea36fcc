#pragma once
#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>

class QVariantAnimation;

namespace platform {

// A row's place in a table. The table has one section, so the section is always 0.
struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath& a, const IndexPath& b) { return a.section == b.section && a.row == b.row; }
};

// One row of a table. A cell whose row leaves the view waits in the table's queue
// and comes back for another row, so it must be set up in full each time.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class TableView;

// What a table asks about its rows.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int tableView_numberOfRowsInSection(TableView* table, int section) = 0;
    virtual TableViewCell* tableView_cellForRowAtIndexPath(TableView* table, const IndexPath& indexPath) = 0;
};

// What a table asks about sizes and its header, and tells about touches.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual double tableView_heightForRowAtIndexPath(TableView* table, const IndexPath& indexPath) = 0;
    virtual double tableView_heightForHeaderInSection(TableView* table, int section) = 0;
    // A new view, which the table then owns; none for no header.
    virtual QWidget* tableView_viewForHeaderInSection(TableView* table, int section) = 0;
    virtual void tableView_didSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath) = 0;
};

// A vertical list of rows in one section, under a header that stays at the top
// while the rows scroll beneath it, with an optional header view above the
// section. Only the rows in view have a cell.
class TableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Where a scrolled-to row comes to stand in the view.
    enum class ScrollPosition { Top = 1, Bottom = 3 };

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // The table does not own its data source or its delegate; it asks them nothing
    // until it has both.
    void setDataSource(TableViewDataSource* dataSource);
    void setDelegate(TableViewDelegate* delegate);

    // A cell whose row left the view, for the data source to set up for another
    // row; null when none waits.
    TableViewCell* dequeueReusableCell();

    // The view above the section; the table takes it in. Setting another, or none,
    // hides the old one (it stays a child of the table).
    QWidget* tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget* view);

    // Asks the data source afresh for everything. A table loads itself the first
    // time it is laid out; layoutIfNeeded() does that at once.
    void reloadData();
    void layoutIfNeeded();
    // The rows in view among these get their cells from the data source again.
    void reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths);
    void scrollToRowAtIndexPath_atScrollPosition_animated(
        const IndexPath& indexPath, ScrollPosition position, bool animated);

    int numberOfRowsInSection(int section) const;
    // The cell showing that row, or null when the row is out of view.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    QList<TableViewCell*> visibleCells() const;
    // The section's header, when the delegate gave one.
    QWidget* headerViewForSection(int section) const;
    bool indexPathForSelectedRow(IndexPath* indexPath) const;
    // The row's place in the table's content, from its top.
    QRect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    int contentOffset() const;

    // How long an animated scroll takes (0: at once).
    static int scrollAnimationMilliseconds();
    static void setScrollAnimationMilliseconds(int ms);

protected:
    // At a new factor of the window the rows and the header take their new heights.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void measure();
    void layoutContent();
    void enqueue(TableViewCell* cell);
    void takeSectionHeader();
    // The row at a point of the viewport, or -1.
    int rowAtPoint(const QPoint& point) const;
    bool isValid(const IndexPath& indexPath) const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    QList<TableViewCell*> m_queue;
    QHash<int, TableViewCell*> m_visible; // by row
    QPointer<QWidget> m_tableHeaderView;
    QPointer<QWidget> m_sectionHeader;
    int m_sectionTop = 0; // of the section's header, in content coordinates
    int m_sectionHeaderHeight = 0;
    QList<int> m_rowTops; // in content coordinates
    QList<int> m_rowHeights;
    int m_contentHeight = 0;
    bool m_loaded = false;
    int m_headerWidth = -1;
    int m_selectedRow = -1;
    int m_pressedRow = -1;
    QVariantAnimation* m_scrollAnimation = nullptr;
};

} // namespace platform
