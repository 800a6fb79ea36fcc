/*
 * Credits screen: five buttons, each wired in the constructor to a handler that first logs an
 * analytics event and plays the menu sound, then leaves, rates, opens the store sheet or opens a
 * web page. Link targets are read from the config's "about" section rather than written here.
 * Button titles and the screen's analytics hit are renewed on each showing, and a banner is
 * requested once the screen is in view. The screen is also the store sheet's delegate, so the
 * sheet is dismissed through productViewControllerDidFinish.
 */
#include "screens/KVAboutViewController.h"

#include "ui_KVAboutViewController.h"

#include "platform/clients/RatingPrompt.h"
#include "platform/storage/Config.h"
#include "platform/system/Localized.h"
#include "platform/system/Log.h"
#include "platform/system/WebAddress.h"
#include "services/AnalyticsWords.h"
#include "services/KVBannerView.h"
#include "services/KVGoogleAnalytics.h"
#include "services/KVSoundManager.h"
#include "views/KVAdditions.h"
#include "views/Style.h"

namespace {
// Reads one key of the config's "about" section; this file asks for moreAppsItem, kelvorPage and
// ostravelaPage.
QString aboutValue(const char* key)
{
    return platform::configValue(QStringLiteral("about"), QLatin1String(key));
}
} // namespace

KVAboutViewController::KVAboutViewController(QWidget* parent)
    : KVViewController(parent)
    , ui(std::make_unique<Ui::KVAboutViewController>())
{
    ui->setupUi(this);
    Style::applyScreenStyle(this);
    // Each lambda passes its own button as the sender; the handlers accept it but do not use it.
    connect(ui->btnBack, &QPushButton::clicked, this, [this] { btnBackToMenuTouched(ui->btnBack); });
    connect(ui->btnRate, &QPushButton::clicked, this, [this] { btnRateTouched(ui->btnRate); });
    connect(ui->btnMoreApps, &QPushButton::clicked, this, [this] { btnMoreAppsTouched(ui->btnMoreApps); });
    connect(ui->btnAboutKelvor, &QPushButton::clicked, this, [this] { btnAboutKelvorTouched(ui->btnAboutKelvor); });
    connect(ui->btnAboutOstravela, &QPushButton::clicked, this,
        [this] { btnAboutOstravelaTouched(ui->btnAboutOstravela); });
}

KVAboutViewController::~KVAboutViewController() = default;

KVBannerView* KVAboutViewController::bannerView() const
{
    return ui->bannerView;
}
QPushButton* KVAboutViewController::btnBack() const
{
    return ui->btnBack;
}
QPushButton* KVAboutViewController::btnRate() const
{
    return ui->btnRate;
}
QPushButton* KVAboutViewController::btnMoreApps() const
{
    return ui->btnMoreApps;
}
QPushButton* KVAboutViewController::btnAboutKelvor() const
{
    return ui->btnAboutKelvor;
}
QPushButton* KVAboutViewController::btnAboutOstravela() const
{
    return ui->btnAboutOstravela;
}

void KVAboutViewController::viewDidLoad()
{
    KVViewController::viewDidLoad();
}

void KVAboutViewController::viewWillAppear(bool animated)
{
    KVViewController::viewWillAppear(animated);
    // The screen is counted and its titles are localized again on every showing, not only the
    // first.
    KVGoogleAnalytics::ga_trackScreen(AnalyticsWords::ScreenAbout);
    KVAdditions::setNormalTitle(ui->btnBack, platform::localized("Back to Menu"));
    KVAdditions::setNormalTitle(ui->btnRate, platform::localized("Rate Mirrel HD"));
    KVAdditions::setNormalTitle(ui->btnMoreApps, platform::localized("More Apps"));
    KVAdditions::setNormalTitle(ui->btnAboutKelvor, platform::localized("About Kelvor"));
    KVAdditions::setNormalTitle(ui->btnAboutOstravela, platform::localized("About Ostravela"));
}

void KVAboutViewController::viewDidAppear(bool animated)
{
    KVViewController::viewDidAppear(animated);
    // The banner's ad unit is looked up by this screen's class name, and it is requested only
    // after the screen is in view.
    ui->bannerView->requestBanner_target(KVBannerView::adUnitForScreen(QStringLiteral("KVAboutViewController")), this);
}

void KVAboutViewController::didReceiveMemoryWarning()
{
    KVViewController::didReceiveMemoryWarning();
}

void KVAboutViewController::tentarAbrirUrl(const QString& address)
{
    // Nothing happens, and nothing is reported, when the address cannot be opened.
    const QUrl url = platform::urlWithString(address);
    if (platform::canOpenURL(url))
        platform::openURL(url);
}

void KVAboutViewController::btnBackToMenuTouched(QObject*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryAboutMenu, AnalyticsWords::ActionMenu);
    KVSoundManager::shared().playMenu();
    // Analytics and sound come first, so they still fire even though the dismissal is animated.
    dismissViewControllerAnimated(true);
}

void KVAboutViewController::btnRateTouched(QObject*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryAboutMenu, AnalyticsWords::ActionRate);
    KVSoundManager::shared().playMenu();
    // Rate now: the rating prompt takes the player to the game's page in the store.
    rateNow();
}

void KVAboutViewController::btnMoreAppsTouched(QObject*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryAboutMenu, AnalyticsWords::ActionMoreApps);
    KVSoundManager::shared().playMenu();

    // The store item to show is the config's moreAppsItem value, passed under the sheet's
    // item-identifier key.
    const QVariantMap parameters{{platform::StoreProductSheet::ItemIdentifierParameter, aboutValue("moreAppsItem")}};
    auto* sheet = new platform::StoreProductSheet(this);
    // With this screen as delegate, the sheet's finish reaches productViewControllerDidFinish,
    // which dismisses it.
    sheet->setDelegate(this);
    // A load error is only logged; the success flag is ignored, and present below is called
    // straight after this call rather than from the completion.
    sheet->loadProductWithParameters_completionBlock(parameters, [](bool, const QString& error) {
        if (!error.isEmpty())
            platform::log(platform::lcApp(), QStringLiteral("%1").arg(error));
    });
    // The sheet is held by its presentation from here on, until it is dismissed.
    sheet->present([] { KVGoogleAnalytics::ga_trackScreen(AnalyticsWords::ScreenMoreApps); });
}

void KVAboutViewController::btnAboutKelvorTouched(QObject*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryAboutMenu, AnalyticsWords::ActionAboutKelvor);
    KVSoundManager::shared().playMenu();
    tentarAbrirUrl(aboutValue("kelvorPage"));
}

void KVAboutViewController::btnAboutOstravelaTouched(QObject*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(
        AnalyticsWords::CategoryAboutMenu, AnalyticsWords::ActionAboutOstravela);
    KVSoundManager::shared().playMenu();
    tentarAbrirUrl(aboutValue("ostravelaPage"));
}

void KVAboutViewController::productViewControllerDidFinish(platform::StoreProductSheet* sheet)
{
    // A null sheet is ignored.
    if (sheet)
        sheet->dismiss();
}

void KVAboutViewController::rateNow()
{
    // Notes this version as rated and goes straight to the game's page, no question asked.
    platform::RatingPrompt::sharedInstance().rateApp();
}

QAbstractButton* KVAboutViewController::escapeControl() const
{
    // Escape is given the Back button, so it takes the same path as touching Back to Menu.
    return ui->btnBack;
}
