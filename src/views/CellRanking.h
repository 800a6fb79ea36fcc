#pragma once
#include <QDateTime>
#include <QModelIndex>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <memory>

class QLabel;
namespace platform {
class ElidedLabel;
}
namespace Ui {
class CellRanking;
}

// One row of the ranking: position, the player's name, the date and the score,
// and the marker of the last match's record. Its layout is CellRanking.ui. The
// table's delegate keeps one, never shown itself, and draws every row with it,
// filled afresh for each row.
class CellRanking : public QWidget {
    Q_OBJECT
public:
    explicit CellRanking(QWidget* parent = nullptr);

    // How the ranking writes a score (digits only) and the day of a record (the
    // strings table's pattern, local time); every list of scores in the game does so.
    static QString scoreText(int64_t score);
    static QString dateText(const QDateTime& date);
    // A row's place in the ranking, counted from 1: 1º, 2º...
    static QString positionText(int row);
    ~CellRanking() override;

    QLabel* labelName() const;
    QLabel* labelDate() const;
    QLabel* labelScore() const;
    QWidget* recordeIndicator() const;
    QLabel* labelPosicao() const;

    // Fills the row from a record (a ClassicoPtr or ManagedObjectPtr in the
    // variant), or all three text labels from a QString; anything else, or
    // nothing, leaves the labels as they are. The index, of a RankingListModel,
    // gives the row's position and the last match's record; the target is not read.
    void configurarComObjeto_target_indexPath(const QVariant& object, QObject* target, const QModelIndex& indexPath);

protected:
    bool event(QEvent* event) override;

private:
    // Fonts and sizes of the row's parts at the window's factor.
    void sizeForWindow();
    std::unique_ptr<Ui::CellRanking> ui;
};
