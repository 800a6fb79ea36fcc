/*
 * Builds the main menu from its generated layout and wires its three buttons to handlers that play
 * the menu sound, log an analytics event and present another screen by its storyboard identifier.
 * Each appearance first logs the screen and sets the localized button titles. Once the screen is
 * visible, it starts the main music, reloads all records, asks for the local player's sign-in with
 * this screen as presenter, and requests a banner for this screen's ad unit.
 */
#include "screens/KVMainViewController.h"

#include "ui_KVMainViewController.h"

#include "platform/system/Localized.h"
#include "rules/records/KVCoreDataManager.h"
#include "services/AnalyticsWords.h"
#include "services/KVBannerView.h"
#include "services/KVGameKitManager.h"
#include "services/KVGoogleAnalytics.h"
#include "services/KVSoundManager.h"
#include "views/KVAdditions.h"
#include "views/Style.h"

KVMainViewController::KVMainViewController(QWidget* parent)
    : KVViewController(parent)
    , ui(std::make_unique<Ui::KVMainViewController>())
{
    // setupUi must run first, because the outlets and the connections below read the widgets it
    // creates.
    ui->setupUi(this);
    Style::applyScreenStyle(this);
    // Each lambda passes its own button as the sender, and the handlers ignore it.
    connect(ui->btnPlay, &QPushButton::clicked, this, [this] { btnPlayTouched(ui->btnPlay); });
    connect(ui->btnRanking, &QPushButton::clicked, this, [this] { btnRankingTouched(ui->btnRanking); });
    connect(ui->btnAbout, &QPushButton::clicked, this, [this] { btnAboutTouched(ui->btnAbout); });
}

KVMainViewController::~KVMainViewController() = default;

QLabel* KVMainViewController::imageLogo() const
{
    return ui->imageLogo;
}
KVBannerView* KVMainViewController::bannerView() const
{
    return ui->bannerView;
}
QPushButton* KVMainViewController::btnPlay() const
{
    return ui->btnPlay;
}
QPushButton* KVMainViewController::btnRanking() const
{
    return ui->btnRanking;
}
QPushButton* KVMainViewController::btnAbout() const
{
    return ui->btnAbout;
}

void KVMainViewController::viewDidLoad()
{
    KVViewController::viewDidLoad();
}

void KVMainViewController::viewWillAppear(bool animated)
{
    KVViewController::viewWillAppear(animated);
    KVGoogleAnalytics::ga_trackScreen(AnalyticsWords::ScreenMain);
    // The titles are set again on every appearance, not once in the constructor.
    KVAdditions::setNormalTitle(ui->btnPlay, platform::localized("Play"));
    KVAdditions::setNormalTitle(ui->btnRanking, platform::localized("Ranking"));
    KVAdditions::setNormalTitle(ui->btnAbout, platform::localized("About"));
}

void KVMainViewController::viewDidAppear(bool animated)
{
    KVViewController::viewDidAppear(animated);
    KVSoundManager::shared().startMainSound();
    // The records are reloaded each time the menu is back in view, so the ranking screen, which
    // reads the store as this load left it, includes a match that has just ended.
    KVCoreDataManager::shared().loadAllRecordes();
    KVGameKitManager::shared().authenticateLocalPlayer(this);
    // The banner is requested only after the screen is visible, keyed by this screen's identifier.
    ui->bannerView->requestBanner_target(KVBannerView::adUnitForScreen(QStringLiteral("KVMainViewController")), this);
}

void KVMainViewController::didReceiveMemoryWarning()
{
    KVViewController::didReceiveMemoryWarning();
}

void KVMainViewController::btnPlayTouched(QObject*)
{
    KVSoundManager::shared().playMenu();
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryMainMenu, AnalyticsWords::ActionPlay);
    // The game screen is presented over the menu, which stays beneath it.
    KVAdditions::presentViewControllerWithIdentifier(this, QStringLiteral("KVGameViewController"));
}

void KVMainViewController::btnRankingTouched(QObject*)
{
    KVSoundManager::shared().playMenu();
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryMainMenu, AnalyticsWords::ActionRanking);
    KVAdditions::presentViewControllerWithIdentifier(this, QStringLiteral("KVRankingViewController"));
}

void KVMainViewController::btnAboutTouched(QObject*)
{
    KVSoundManager::shared().playMenu();
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryMainMenu, AnalyticsWords::ActionAbout);
    KVAdditions::presentViewControllerWithIdentifier(this, QStringLiteral("KVAboutViewController"));
}

QAbstractButton* KVMainViewController::defaultControl() const
{
    return ui->btnPlay;
}
