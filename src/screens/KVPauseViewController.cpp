/*
 * Builds the pause screen over a running match and turns each of its choices into one return flag
 * on the screen that presented it, then closes. The Resume, Restart and Menu buttons call their
 * handlers with themselves as sender. A primary-button press on bare background goes through
 * mousePressEvent and touchesBegan_withEvent to the resume handler with no sender, and the
 * analytics label tells the two apart. Each handler logs its event and plays the menu sound before
 * setting the flag, and the screen closes only when GameScreenReturn::setFlag returns true.
 */
#include "screens/KVPauseViewController.h"

#include "ui_KVPauseViewController.h"

#include "platform/system/Localized.h"
#include "screens/GameScreenReturn.h"
#include "services/AnalyticsWords.h"
#include "services/KVBannerView.h"
#include "services/KVGoogleAnalytics.h"
#include "services/KVSoundManager.h"
#include "views/KVAdditions.h"
#include "views/Style.h"

#include <QAbstractButton>
#include <QMouseEvent>

KVPauseViewController::KVPauseViewController(QWidget* parent)
    : KVViewController(parent)
    , ui(std::make_unique<Ui::KVPauseViewController>())
{
    ui->setupUi(this);
    Style::applyScreenStyle(this);
    // Each caption is made the buddy of its button, so Qt treats the caption as that button's
    // label.
    ui->lblMenu->setBuddy(ui->btnMenu);
    ui->lblRestart->setBuddy(ui->btnRestart);
    ui->lblSound->setBuddy(ui->btnSound);
    connect(ui->btnRestart, &QPushButton::clicked, this, [this] { btnRefreshTouched(ui->btnRestart); });
    connect(ui->btnMenu, &QPushButton::clicked, this, [this] { btnMenuTouched(ui->btnMenu); });
    // The resume button reports itself as sender, so its press is logged as the icon rather than
    // the background.
    connect(ui->btnResume, &QPushButton::clicked, this, [this] { btnPauseTouched(ui->btnResume); });
}

KVPauseViewController::~KVPauseViewController() = default;

KVBannerView* KVPauseViewController::bannerView() const
{
    return ui->bannerView;
}
QLabel* KVPauseViewController::lblMenu() const
{
    return ui->lblMenu;
}
QLabel* KVPauseViewController::lblRestart() const
{
    return ui->lblRestart;
}
QLabel* KVPauseViewController::lblSound() const
{
    return ui->lblSound;
}
QPushButton* KVPauseViewController::resumeButton() const
{
    return ui->btnResume;
}
QPushButton* KVPauseViewController::restartButton() const
{
    return ui->btnRestart;
}
QPushButton* KVPauseViewController::menuButton() const
{
    return ui->btnMenu;
}

void KVPauseViewController::viewDidLoad()
{
    KVViewController::viewDidLoad();
}

void KVPauseViewController::viewWillAppear(bool animated)
{
    KVViewController::viewWillAppear(animated);
    KVGoogleAnalytics::ga_trackScreen(AnalyticsWords::ScreenPause);
    ui->lblMenu->setText(platform::localized("Menu"));
    ui->lblRestart->setText(platform::localized("Restart"));
    ui->lblSound->setText(platform::localized("Sound"));
    // The picture buttons are read by what they do, in the words of their captions.
    ui->btnResume->setAccessibleName(platform::localized("Resume"));
    ui->btnMenu->setAccessibleName(platform::localized("Menu"));
    ui->btnRestart->setAccessibleName(platform::localized("Restart"));
    ui->btnSound->setAccessibleName(platform::localized("Sound"));
}

void KVPauseViewController::viewDidAppear(bool animated)
{
    KVViewController::viewDidAppear(animated);
    ui->bannerView->requestBanner_target(KVBannerView::adUnitForScreen(QStringLiteral("KVPauseViewController")), this);
}

void KVPauseViewController::didReceiveMemoryWarning()
{
    KVViewController::didReceiveMemoryWarning();
}

void KVPauseViewController::mousePressEvent(QMouseEvent* event)
{
    // Only the primary button is a touch; the others do nothing here.
    event->accept();
    // The press is accepted before this test, so a press with any other button stops here too and
    // never reaches the parent widgets.
    if (event->button() != Qt::LeftButton)
        return;
    // Captions and the boxes that arrange them take no touches of their own, so a
    // touch on them lands on the table; a control (a button, the banner) keeps it.
    QWidget* view = this;
    // The loop walks up from the deepest child under the press toward this screen. Captions and
    // layout boxes are passed over, and the first button or banner met claims the touch. For
    // example, a press on lblMenu climbs through its boxes to this screen and resumes. If childAt
    // finds nothing, view stays this screen.
    for (QWidget* w = childAt(event->position().toPoint()); w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<KVBannerView*>(w)) {
            view = w;
            break;
        }
    }
    // The resolved view is passed on as a single touch, the same form that callers of
    // touchesBegan_withEvent use.
    touchesBegan_withEvent({view});
}

void KVPauseViewController::touchesBegan_withEvent(const QList<QWidget*>& touchedViews)
{
    // Only a touch on the screen itself resumes, and the loop returns after the first such touch,
    // so several background touches resume once. Touches on any other view are ignored.
    for (QWidget* view : touchedViews) {
        if (view == this) {
            btnPauseTouched(nullptr);
            return;
        }
    }
}

void KVPauseViewController::btnPauseTouched(QObject* sender)
{
    namespace W = AnalyticsWords;
    // A null sender marks a background touch, logged with the Background label; a button press is
    // logged with the Icon label.
    KVGoogleAnalytics::ga_trackEventWith_action_label(
        W::CategoryPauseMenu, W::ActionPause, sender ? W::LabelIcon : W::LabelBackground);
    KVSoundManager::shared().playMenu();
    // The flag goes to whatever presentingViewController() returns, and the screen closes only
    // when setFlag returns true; otherwise it stays open.
    if (GameScreenReturn::setFlag(presentingViewController(), GameScreenReturn::Flag::Continue))
        fecharTelaPause();
}

void KVPauseViewController::btnRefreshTouched(QObject*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryPauseMenu, AnalyticsWords::ActionRestart);
    KVSoundManager::shared().playMenu();
    if (GameScreenReturn::setFlag(presentingViewController(), GameScreenReturn::Flag::Refresh))
        fecharTelaPause();
}

void KVPauseViewController::btnMenuTouched(QObject*)
{
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryPauseMenu, AnalyticsWords::ActionMenu);
    KVSoundManager::shared().playMenu();
    if (GameScreenReturn::setFlag(presentingViewController(), GameScreenReturn::Flag::Menu))
        fecharTelaPause();
}

void KVPauseViewController::fecharTelaPause()
{
    // The choice's flag is already set when this runs, so the close follows it.
    dismissViewControllerAnimated(true);
}

QAbstractButton* KVPauseViewController::defaultControl() const
{
    return ui->btnResume;
}
QAbstractButton* KVPauseViewController::escapeControl() const
{
    return ui->btnResume;
}
// The pause control here is the resume button, so the same key that paused the match resumes it.
QAbstractButton* KVPauseViewController::pauseControl() const
{
    return ui->btnResume;
}
