#pragma once
#include <QAbstractItemView>
#include <QPointer>

class CellRanking;
class KVCoreDataManager;
class KVHeaderView;
class KVTableRankingDelegate;
class QVariantAnimation;
class RankingListModel;

// The ranking table of the end and ranking screens: the layouts place it (its
// constructor is the layout's set-up), the screen hands it the records store, and
// it shows the store's ranking list through its own RankingListModel, each row
// drawn by its handler. From the top, its content is the view above the section
// (when a screen gives one), the "Top 100" header, which stays at the top while
// the rows pass beneath it and leaves with the last row, and the rows. The table
// loads its rows when it is first shown. A screen reader reads it as a list, one
// entry a row.
//
// A standard list view lays its rows from the top of its viewport; this table's rows
// start below the view above the section and pass under the pale header, so it lays
// them out itself.
class KVTableRankingView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit KVTableRankingView(QWidget* parent = nullptr);
    ~KVTableRankingView() override;

    // The table keeps its handler for its whole life.
    KVTableRankingDelegate* delegateHandler() const { return m_delegateHandler; }
    void setDelegateHandler(KVTableRankingDelegate* handler);

    // The store whose ranking list the table shows; it is only read.
    void setRecordsStore(const KVCoreDataManager& store);
    RankingListModel* rankingModel() const { return m_model; }

    // The view above the section; the table takes it in. Setting another, or none,
    // hides the old one (it stays a child of the table).
    QWidget* tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget* view);
    // The section's header.
    KVHeaderView* sectionHeader() const { return m_sectionHeader; }

    // Takes the store's list again, or shows one row's record as it is now.
    void reloadData();
    void reloadRow(int row);
    // Scrolls so that the row stands where the hint says (the header covers the top
    // of the view), over the game's scroll length when animated. A row past the
    // list is not there to scroll to.
    void scrollToRow(int row, ScrollHint hint, bool animated);

    // The handler's prototype row filled and placed as that row is drawn now, or
    // null when the row is out of view.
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
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void loadIfNeeded();
    void takeSizes();
    void placeHeaders();
    int rowCount() const;
    int tableHeaderHeight() const;
    // Content coordinates: from the top of the view above the section.
    int rowsTop() const { return m_sectionTop + m_sectionHeaderHeight; }
    int rowTop(int row) const { return rowsTop() + row * m_rowHeight; }

    KVTableRankingDelegate* m_delegateHandler = nullptr;
    RankingListModel* m_model = nullptr;
    QPointer<QWidget> m_tableHeaderView;
    // Made once with the table and laid out again for each new width or factor; the
    // table never deletes a widget while it is being laid out.
    KVHeaderView* m_sectionHeader = nullptr;
    bool m_loaded = false;
    int m_rowHeight = 0;
    int m_sectionTop = 0;
    int m_sectionHeaderHeight = 0;
    QVariantAnimation* m_scrollAnimation = nullptr;
    bool m_pressBesideRows = false;
};
