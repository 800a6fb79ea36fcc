#pragma once
#include "views/RankingListModel.h"

#include <QDateTime>
#include <QVariant>
#include <QWidget>
#include <memory>

class QLabel;
namespace platform {
class ElidedLabel;
}
namespace Ui {
class CellRanking;
}

// One row of the ranking: position, the player's name, the date and the score,
// and the marker of the last match's record. Its layout is CellRanking.ui. A row
// only shows: touches go through it to the table.
class CellRanking : public QWidget {
    Q_OBJECT
public:
    explicit CellRanking(QWidget* parent = nullptr);

    // How the ranking writes a score (digits only) and the day of a record (the
    // strings table's pattern, local time); every list of scores in the game does so.
    static QString scoreText(int64_t score);
    static QString dateText(const QDateTime& date);
    ~CellRanking() override;

    QLabel* labelName() const;
    QLabel* labelDate() const;
    QLabel* labelScore() const;
    QWidget* recordeIndicator() const;
    QLabel* labelPosicao() const;

    // Fills the row from a record (a ClassicoPtr or ManagedObjectPtr in the
    // variant), or all three text labels from a QString; anything else, or
    // nothing, leaves the labels as they are. The index gives the row's position;
    // the target is not read.
    void configurarComObjeto_target_indexPath(const QVariant& object, QObject* target, const QModelIndex& indexPath);

protected:
    bool event(QEvent* event) override;

private:
    // Fonts and sizes of the row's parts at the window's factor.
    void sizeForWindow();
    std::unique_ptr<Ui::CellRanking> ui;
};
