#pragma once
#include "views/KVViewController.h"

#include <cstdint>
#include <memory>

class KVBannerView;
class KVTextFieldRound;
class QLabel;
class QPushButton;
class KVTableRankingView;
namespace Ui {
class KVEndViewController;
}

// Shows on `label` (hidden until then), once per spell of trouble, that records
// cannot be kept right now and why. The end and ranking screens carry one.
void showRecordsNotice(QLabel* label);

// The end of every match: the score, "Congratulations" or "GAME OVER", the ranking,
// the player's name on a new record, and Restart. Its work runs on its first showing
// only; it shows again unchanged when an advertisement over it closes.
class KVEndViewController : public KVViewController {
    Q_OBJECT
public:
    explicit KVEndViewController(QWidget* parent = nullptr);
    ~KVEndViewController() override;

    KVTableRankingView* tabela() const;
    QLabel* labelGameOver() const;
    QLabel* labelScore() const;
    KVTextFieldRound* textName() const;
    KVBannerView* bannerView() const;
    QPushButton* btnRestart() const;
    QLabel* lblTouchToStart() const;
    QLabel* lblPutYouName() const;

    // The table's own header above the rows (the name caption and field, laid out
    // with the screen). None once removed for a match that did not enter the ranking.
    QWidget* tableHeaderView() const;
    void setTableHeaderView(QWidget* header);

    void didReceiveMemoryWarning() override;

    void fecharTelaEnd();
    // Shows the row's current name and brings it to the bottom of the visible rows;
    // a row outside the ranking list is ignored.
    void scrollRankingToIndex(int32_t row);

    // The name field's delegate calls.
    void textFieldDidEndEditing(KVTextFieldRound* field);
    bool textFieldShouldReturn(KVTextFieldRound* field);

    // The game is closing: a name still being typed is kept as Return would keep it.
    void endEditingBeforeQuit();

    // What becomes of a finished match's result on the end screen's first showing:
    // the store is saved with the new record and the score goes to Game Center.
    // Also run for a match whose end screen never comes (the player left first).
    static void keepMatchResult();

public slots:
    void btnRestartTouched(QObject* sender = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::KVEndViewController> ui;
    bool HAS_ALREADY_APPEARED = false;
    bool m_editingName = false;
};
