#pragma once
#include <QAbstractItemView>
#include <QPointer>

class CellRanking;
class KVHeaderView;
class KVTableRankingDelegate;
class QVariantAnimation;

// The ranking table of the end and ranking screens: the layouts place it (its
// constructor is the layout's set-up) and it fills itself from the records store
// through its handler, one CellRanking a row. From the top, its content is the
// view above the section (when a screen gives one), the "Top 100" header, which
// stays at the top while the rows pass beneath it, and the rows. The table loads
// its rows when it is first shown or laid out; a row's cell is made when the row
// first comes into view.
class KVTableRankingView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit KVTableRankingView(QWidget* parent = nullptr);
    ~KVTableRankingView() override;

    // The table keeps its handler for its whole life.
    KVTableRankingDelegate* delegateHandler() const { return m_delegateHandler; }
    void setDelegateHandler(KVTableRankingDelegate* handler);

    // The view above the section; the table takes it in. Setting another, or none,
    // hides the old one (it stays a child of the table).
    QWidget* tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget* view);
    // The section's header, once the table has loaded.
    KVHeaderView* sectionHeader() const;

    // Asks the handler afresh for every row, or for one row (which then shows its
    // record as it is now).
    void reloadData();
    void reloadRow(int row);
    // Scrolls so that the row stands where the hint says (the header covers the top
    // of the view), over the game's scroll length when animated. A row past the
    // list is not there to scroll to.
    void scrollToRow(int row, ScrollHint hint, bool animated);

    // The cell showing that row, or null when the row is out of view.
    CellRanking* cellForRow(int row) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;

protected:
    // At a new factor of the window the rows and the header take their new heights.
    bool event(QEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void loadIfNeeded();
    void openCellsInView();
    void takeSectionHeader();
    void measure();
    void placeHeaders();
    int tableHeaderHeight() const;
    // Content coordinates: from the top of the view above the section.
    int rowsTop() const { return m_sectionTop + m_sectionHeaderHeight; }
    int rowTop(int row) const { return rowsTop() + row * m_rowHeight; }

    KVTableRankingDelegate* m_delegateHandler = nullptr;
    QPointer<QWidget> m_tableHeaderView;
    QPointer<KVHeaderView> m_sectionHeader;
    bool m_loaded = false;
    int m_rows = 0; // as many as the list held when the table loaded
    int m_rowHeight = 0;
    int m_sectionTop = 0;
    int m_sectionHeaderHeight = 0;
    int m_headerWidth = -1;
    QVariantAnimation* m_scrollAnimation = nullptr;
    bool m_pressBesideRows = false;
};
