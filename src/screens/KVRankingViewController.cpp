/*
 * Builds the ranking screen: a table fed from the shared records store, a button to the Game
 * Center leaderboard and one back to the menu. Each appearance logs the screen, retitles both
 * buttons and passes the notice label to showRecordsNotice. Once the screen is visible, it asks
 * for a banner. The back button and Escape both go through btnMenuTouched, which closes this
 * screen.
 */
#include "screens/KVRankingViewController.h"

#include "ui_KVRankingViewController.h"

#include "platform/system/Localized.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVEndViewController.h"
#include "services/AnalyticsWords.h"
#include "services/KVBannerView.h"
#include "services/KVGameKitManager.h"
#include "services/KVGoogleAnalytics.h"
#include "services/KVSoundManager.h"
#include "views/KVAdditions.h"
#include "views/KVTableRankingView.h"
#include "views/Style.h"

KVRankingViewController::KVRankingViewController(QWidget* parent)
    : KVViewController(parent)
    , ui(std::make_unique<Ui::KVRankingViewController>())
{
    ui->setupUi(this);
    Style::applyScreenStyle(this);
    // The table lists the records store's ranking as the main menu last loaded it.
    ui->rankingTable->setRecordsStore(KVCoreDataManager::shared());
    connect(ui->btnBack, &QPushButton::clicked, this, [this] { btnMenuTouched(ui->btnBack); });
    connect(ui->btnGameCenter, &QPushButton::clicked, this, [this] { btnGameCenterTouched(ui->btnGameCenter); });
    // The notice starts hidden; showRecordsNotice is handed this label on every appearance.
    ui->lblRecordsNotice->hide();
}

KVRankingViewController::~KVRankingViewController() = default;

KVBannerView* KVRankingViewController::bannerView() const
{
    return ui->bannerView;
}
QPushButton* KVRankingViewController::btnBack() const
{
    return ui->btnBack;
}
QPushButton* KVRankingViewController::btnGameCenter() const
{
    return ui->btnGameCenter;
}

void KVRankingViewController::viewDidLoad()
{
    KVViewController::viewDidLoad();
}

void KVRankingViewController::viewWillAppear(bool animated)
{
    KVViewController::viewWillAppear(animated);
    KVGoogleAnalytics::ga_trackScreen(AnalyticsWords::ScreenRanking);
    KVAdditions::setNormalTitle(ui->btnBack, platform::localized("Back to Menu"));
    KVAdditions::setNormalTitle(ui->btnGameCenter, platform::localized("Game Center"));
    // This runs after the titles are set, with the notice label the constructor hid.
    showRecordsNotice(ui->lblRecordsNotice);
}

void KVRankingViewController::viewDidAppear(bool animated)
{
    KVViewController::viewDidAppear(animated);
    ui->bannerView->requestBanner_target(
        KVBannerView::adUnitForScreen(QStringLiteral("KVRankingViewController")), this);
}

void KVRankingViewController::didReceiveMemoryWarning()
{
    KVViewController::didReceiveMemoryWarning();
}

void KVRankingViewController::btnGameCenterTouched(QObject*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryRankingMenu, AnalyticsWords::ActionGameCenter);
    KVSoundManager::shared().playMenu();
    // This screen is passed to the leaderboard as its presenter.
    KVGameKitManager::shared().showLeaderboard(this);
}

void KVRankingViewController::btnMenuTouched(QObject*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryRankingMenu, AnalyticsWords::ActionMenu);
    KVSoundManager::shared().playMenu();
    // Closing uncovers the screen that presented this one, the main menu, whose next appearance
    // reloads the records.
    dismissViewControllerAnimated(true);
}

QAbstractButton* KVRankingViewController::escapeControl() const
{
    return ui->btnBack;
}
