#pragma once
#include "views/KVViewController.h"

#include <QList>
#include <memory>

class KVBannerView;
class QAbstractButton;
class QLabel;
class QPushButton;
namespace Ui {
class KVPauseViewController;
}

// The pause screen over a running match: resume (its button or a touch on the bare
// table), restart or back to the menu. Each choice sets one return flag on the game
// screen under it and closes.
class KVPauseViewController : public KVViewController {
    Q_OBJECT
public:
    explicit KVPauseViewController(QWidget* parent = nullptr);
    ~KVPauseViewController() override;

    KVBannerView* bannerView() const;
    QLabel* lblMenu() const;
    QLabel* lblRestart() const;
    QLabel* lblSound() const;
    // The three choice buttons, which have no outlets of their own on the phone.
    QPushButton* resumeButton() const;
    QPushButton* restartButton() const;
    QPushButton* menuButton() const;

    void didReceiveMemoryWarning() override;

    // Touches that began, each given by the view it landed on: the first one on the
    // screen's own background resumes, once; touches on controls are theirs alone.
    void touchesBegan_withEvent(const QList<QWidget*>& touchedViews);
    void fecharTelaPause();

public slots:
    // `sender` is the resume button, or none for a touch on the background.
    void btnPauseTouched(QObject* sender = nullptr);
    void btnRefreshTouched(QObject* sender = nullptr);
    void btnMenuTouched(QObject* sender = nullptr);

    // Return and Escape both resume, as the resume button does.
    QAbstractButton* defaultControl() const override;
    QAbstractButton* escapeControl() const override;
    QAbstractButton* pauseControl() const override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::KVPauseViewController> ui;
};
