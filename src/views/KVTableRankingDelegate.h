#pragma once
#include <QStyledItemDelegate>

class KVHeaderView;
class KVTableRankingView;
class RankingListModel;

// Answers the ranking table from the records store at the moment it asks: the
// rows of the ranking list (its model), one CellRanking a row, the row and header
// heights of the idiom, the "Top 100" header, and a tap on the last match's
// record brings the table back to the top.
class KVTableRankingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KVTableRankingDelegate(QObject* parent = nullptr);

    RankingListModel* rankingModel() const { return m_model; }

    // 60 on a phone and 100 on a tablet, drawn smaller in a smaller window.
    int rowHeight() const;
    // 40 on a phone and 80 on a tablet, as rowHeight().
    int headerHeight() const;
    // A new section header for a table of that width; the caller owns it.
    KVHeaderView* newHeaderView(int tableWidth) const;
    // The player touched a row.
    void didSelectRow(KVTableRankingView* table, const QModelIndex& index) const;

    // A row's cell: made once for its row and filled again when the row reloads.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // A row is only shown, never edited: nothing goes back to the store.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RankingListModel* m_model;
};
