#pragma once
#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

class QVariantAnimation;

namespace platform {

// A row's place in a table: its section and its row within that section.
struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath& a, const IndexPath& b) { return a.section == b.section && a.row == b.row; }
};

// One row of a table. Rows leave the screen into a queue per identifier and come
// back for other rows, so a cell must be set up in full each time it is handed out.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit TableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);

private:
    QString m_reuseIdentifier;
    bool m_selected = false;
};

class TableView;

// What a table asks about its rows.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView*) { return 1; }
    virtual int tableView_numberOfRowsInSection(TableView* table, int section) = 0;
    virtual TableViewCell* tableView_cellForRowAtIndexPath(TableView* table, const IndexPath& indexPath) = 0;
};

// What a table asks about sizes and headers, and tells about touches.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual double tableView_heightForRowAtIndexPath(TableView*, const IndexPath&) { return 44; }
    virtual double tableView_heightForHeaderInSection(TableView*, int) { return 0; }
    // A new view, which the table then owns; none for no header.
    virtual QWidget* tableView_viewForHeaderInSection(TableView*, int) { return nullptr; }
    virtual void tableView_didSelectRowAtIndexPath(TableView*, const IndexPath&) {}
};

// A vertical list of rows in sections, each section under a header that stays at
// the top while its rows scroll beneath it, with an optional header view above the
// first section. Only the rows in view have a cell.
class TableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
    enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // The table does not own its data source or its delegate.
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate* delegate);

    // How cells of an identifier are made when the queue has none (the layout's prototype).
    void registerCell(const QString& identifier, std::function<TableViewCell*()> make);
    // A queued cell of the identifier, or a new one; never null for a registered identifier.
    TableViewCell* dequeueReusableCellWithIdentifier_forIndexPath(const QString& identifier,
                                                                  const IndexPath& indexPath);

    // The view above the first section; the table takes it in. Setting another, or
    // none, hides the old one (it stays a child of the table).
    QWidget* tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget* view);

    // Asks the data source afresh for everything. A table loads itself the first
    // time it is laid out; layoutIfNeeded() does that at once.
    void reloadData();
    void layoutIfNeeded();
    void reloadRowsAtIndexPaths_withRowAnimation(const QList<IndexPath>& indexPaths, RowAnimation animation);
    void scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& indexPath, ScrollPosition position,
                                                          bool animated);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    // The cell showing that row, or null when the row is out of view.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    QList<TableViewCell*> visibleCells() const;
    // The header of a section, when the delegate gave one.
    QWidget* headerViewForSection(int section) const;
    // The row at a point of the viewport, if any.
    bool indexPathForRowAtPoint(const QPoint& point, IndexPath* indexPath) const;
    bool indexPathForSelectedRow(IndexPath* indexPath) const;
    // The row's place in the table's content, from its top.
    QRect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    int contentOffset() const;

    // How long an animated scroll takes (0: at once).
    static int scrollAnimationMilliseconds();
    static void setScrollAnimationMilliseconds(int ms);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Section {
        int top = 0;          // of its header, in content coordinates
        int headerHeight = 0;
        QList<int> rowTops;   // in content coordinates
        QList<int> rowHeights;
        QPointer<QWidget> header;
    };
    void measure();
    void layoutContent();
    void enqueue(TableViewCell* cell);
    qint64 key(const IndexPath& indexPath) const { return (qint64(indexPath.section) << 32) | quint32(indexPath.row); }
    bool isValid(const IndexPath& indexPath) const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    QHash<QString, std::function<TableViewCell*()>> m_factories;
    QHash<QString, QList<TableViewCell*>> m_queues;
    QHash<qint64, TableViewCell*> m_visible;
    QList<Section> m_sections;
    QPointer<QWidget> m_tableHeaderView;
    int m_contentHeight = 0;
    bool m_loaded = false;
    int m_headerWidth = -1;
    bool m_hasSelection = false;
    IndexPath m_selected;
    bool m_pressed = false;
    IndexPath m_pressedRow;
    QVariantAnimation* m_scrollAnimation = nullptr;
};

} // namespace platform
