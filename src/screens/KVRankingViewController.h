#pragma once
#include "views/KVViewController.h"

#include <memory>

class KVBannerView;
class QAbstractButton;
class QPushButton;
namespace Ui {
class KVRankingViewController;
}

// The ranking: the best results as the main menu last loaded them, a way to the
// Game Center leaderboard, and back to the menu.
class KVRankingViewController : public KVViewController {
    Q_OBJECT
public:
    explicit KVRankingViewController(QWidget* parent = nullptr);
    ~KVRankingViewController() override;

    KVBannerView* bannerView() const;
    QPushButton* btnBack() const;
    QPushButton* btnGameCenter() const;

    void didReceiveMemoryWarning() override;

public slots:
    void btnGameCenterTouched(QObject* sender = nullptr);
    void btnMenuTouched(QObject* sender = nullptr);

    // Escape goes back to the menu.
    QAbstractButton* escapeControl() const override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    std::unique_ptr<Ui::KVRankingViewController> ui;
};
