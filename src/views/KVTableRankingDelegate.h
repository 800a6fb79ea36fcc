#pragma once
#include <QStyledItemDelegate>
#include <memory>

class CellRanking;

// Draws the ranking's rows. It keeps one CellRanking, the table's prototype row,
// never shown: each row is drawn with it, filled afresh from that row, so no row
// ever keeps what another showed. The row stands apart from the screens' widgets,
// so a screen's fitting to the window never sizes it a second time: it sizes itself
// for the window's factor (windowScaleChanged()).
class KVTableRankingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KVTableRankingDelegate(QObject* parent = nullptr);
    ~KVTableRankingDelegate() override;

    // 60 on a phone and 100 on a tablet, drawn smaller in a smaller window.
    int rowHeight() const;
    // The prototype row filled from a row of a RankingListModel and laid out in
    // that rectangle, as it is drawn there.
    CellRanking* cellForRow(const QModelIndex& index, const QRect& rect) const;
    // The window draws at a new factor: the row takes its new fonts and sizes.
    void windowScaleChanged();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::unique_ptr<CellRanking> m_cell;
};
