#pragma once
#include "platform/clients/StoreProductSheet.h"
#include "views/KVViewController.h"

#include <memory>

class KVBannerView;
class QAbstractButton;
class QPushButton;
namespace Ui {
class KVAboutViewController;
}

// Credits and links: rate the game, the store's page of more games, the maker's and
// the agency's web pages, and back to the menu.
class KVAboutViewController : public KVViewController, public platform::StoreProductSheetDelegate {
    Q_OBJECT
public:
    explicit KVAboutViewController(QWidget* parent = nullptr);
    ~KVAboutViewController() override;

    KVBannerView* bannerView() const;
    QPushButton* btnBack() const;
    QPushButton* btnRate() const;
    QPushButton* btnMoreApps() const;
    QPushButton* btnAboutKelvor() const;
    QPushButton* btnAboutOstravela() const;

    void didReceiveMemoryWarning() override;

    // Opens a web page in the browser when the desktop can; anything else is ignored.
    void tentarAbrirUrl(const QString& address);

    void productViewControllerDidFinish(platform::StoreProductSheet* sheet) override;

public slots:
    void btnBackToMenuTouched(QObject* sender = nullptr);
    void btnRateTouched(QObject* sender = nullptr);
    void btnMoreAppsTouched(QObject* sender = nullptr);
    void btnAboutKelvorTouched(QObject* sender = nullptr);
    void btnAboutOstravelaTouched(QObject* sender = nullptr);

    // Escape goes back to the menu.
    QAbstractButton* escapeControl() const override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    // Asks the rating prompt to rate now: it notes this version as rated and takes the
    // player straight to the game's page in the store, without its question.
    void rateNow();

    std::unique_ptr<Ui::KVAboutViewController> ui;
};
