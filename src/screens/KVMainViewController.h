#pragma once
#include "views/KVViewController.h"

#include <memory>

class KVBannerView;
class QAbstractButton;
class QLabel;
class QPushButton;
namespace Ui {
class KVMainViewController;
}

// The main menu: the first screen, under every other for the life of the game. Each
// time it comes into view it keeps the music going, reloads the ranking, signs in to
// Game Center and asks for a banner.
class KVMainViewController : public KVViewController {
    Q_OBJECT
public:
    explicit KVMainViewController(QWidget* parent = nullptr);
    ~KVMainViewController() override;

    QLabel* imageLogo() const;
    KVBannerView* bannerView() const;
    QPushButton* btnPlay() const;
    QPushButton* btnRanking() const;
    QPushButton* btnAbout() const;

    void didReceiveMemoryWarning() override;

public slots:
    void btnPlayTouched(QObject* sender = nullptr);
    void btnRankingTouched(QObject* sender = nullptr);
    void btnAboutTouched(QObject* sender = nullptr);

    // Return plays.
    QAbstractButton* defaultControl() const override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    std::unique_ptr<Ui::KVMainViewController> ui;
};
