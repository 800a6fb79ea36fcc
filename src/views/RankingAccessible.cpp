/*
 * Gives a screen reader something to read in a ranking table, whose rows are painted and so are
 * not widgets. install() registers a factory with Qt's accessibility, and the factory answers only
 * for KVTableRankingView objects, returning a TableAccessible. That description lists the table's
 * visible header widgets first and then one RowAccessible per model row. Row entries are created
 * the first time they are asked for, registered with QAccessible and cached by row number, and the
 * table's description deletes them when it goes. Each row reads its text, screen rectangle and
 * state from the model and the view on every query, so a reload needs no update here.
 */
#include "views/RankingAccessible.h"

#include "views/KVHeaderView.h"
#include "views/KVTableRankingView.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

namespace {

// One row of a table, read from its model whenever asked; it lives as long as
// its table's description.
class RowAccessible : public QAccessibleInterface {
public:
    RowAccessible(KVTableRankingView* table, int row)
        : m_table(table)
        , m_row(row)
    {
    }

    // A row stays valid while its table exists and its number is under the model's current count;
    // a reload that shortens the list makes the higher rows invalid instead of deleting them.
    bool isValid() const override { return m_table && m_row < m_table->model()->rowCount(); }
    // No QObject stands behind a row, which is how TableAccessible::indexOfChild tells rows from
    // the header widgets.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_table ? m_table->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_table); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override { }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        // For this role the model builds the whole row as one sentence, so the row is read as a
        // single entry.
        return index().data(Qt::AccessibleTextRole).toString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect is in viewport coordinates, while accessibility wants screen coordinates, so
        // the top-left corner is mapped through the viewport and the size is kept.
        const QRect shown = m_table->visualRect(index());
        return {m_table->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = m_table->selectionModel()->isSelected(index());
        // A row scrolled out of the viewport is marked offscreen, and TableAccessible::childAt
        // skips rows marked this way.
        if (!m_table->visualRect(index()).intersects(m_table->viewport()->rect()))
            state.offscreen = true;
        if (!m_table->isVisible())
            state.invisible = true;
        return state;
    }

private:
    // Column 0 only: the ranking model is a one-column list.
    QModelIndex index() const { return m_table->model()->index(m_row, 0); }

    // A QPointer turns null if the table is destroyed before this interface, and isValid and
    // window() check for that.
    QPointer<KVTableRankingView> m_table;
    int m_row;
};

// The table as a list: first its own widgets that show (the view above the
// section, the header), then one entry a row.
class TableAccessible : public QAccessibleWidget {
public:
    explicit TableAccessible(KVTableRankingView* table)
        : QAccessibleWidget(table, QAccessible::List)
    {
    }
    // QAccessible holds the row interfaces by id, so they are deleted here by id and none outlives
    // the table's description.
    ~TableAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    // For example, a visible header view, a hidden section header and 10 records give 11 children:
    // index 0 is the header, and indexes 1 to 10 are rows 0 to 9.
    int childCount() const override { return int(widgets().size()) + rows(); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> own = widgets();
        if (index < 0 || index >= own.size() + rows())
            return nullptr;
        if (index < own.size())
            return QAccessible::queryAccessibleInterface(own[index]);
        const int row = index - int(own.size());
        // A row asked for before returns the interface registered then, so a reader sees the same
        // object for the same row.
        if (const auto known = m_rows.constFind(row); known != m_rows.cend())
            return QAccessible::accessibleInterface(*known);
        auto* entry = new RowAccessible(table(), row);
        // The id is kept both for the lookup above and for deletion in the destructor.
        m_rows.insert(row, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const QList<QWidget*> own = widgets();
        // Only widget children carry an object, so an object that is not among the current visible
        // widgets yields -1.
        if (child->object())
            return int(own.indexOf(qobject_cast<QWidget*>(child->object())));
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return int(own.size()) + it.key();
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Hit testing asks child() for every index, which creates and registers an entry for each
        // row not yet asked for.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* entry = child(i);
            if (entry && !entry->state().offscreen && entry->rect().contains(x, y))
                return entry;
        }
        return nullptr;
    }

private:
    // The factory builds this description only for a KVTableRankingView, so the widget is cast
    // back to that type.
    KVTableRankingView* table() const { return static_cast<KVTableRankingView*>(widget()); }
    // While the table has no model, it has no rows.
    int rows() const { return table()->model() ? table()->model()->rowCount() : 0; }
    QList<QWidget*> widgets() const
    {
        QList<QWidget*> own;
        // Order is the header view, then the section header. A hidden one is left out, which
        // shifts every later index down by one.
        for (QWidget* shown : {table()->tableHeaderView(), static_cast<QWidget*>(table()->sectionHeader())})
            if (shown && shown->isVisibleTo(table()))
                own.append(shown);
        return own;
    }

    // Mutable because the const child() fills the cache on demand.
    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface* describeRankingTable(const QString& className, QObject* object)
{
    // The name is checked first and qobject_cast then confirms the type. Any other object gets
    // nullptr, so Qt goes on to its other ways of describing it.
    if (className == QLatin1String("KVTableRankingView"))
        if (auto* table = qobject_cast<KVTableRankingView*>(object))
            return new TableAccessible(table);
    return nullptr;
}

} // namespace

void RankingAccessible::install()
{
    // A function-local static is initialised once, even when install() is called from several
    // threads, so the factory is registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(describeRankingTable);
        return true;
    }();
    (void)installed;
}
