#include "screens/KVEndViewController.h"

#include "ui_KVEndViewController.h"

#include "platform/system/Localized.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/GameScreenReturn.h"
#include "services/AnalyticsWords.h"
#include "services/KVBannerView.h"
#include "services/KVGameKitManager.h"
#include "services/KVGoogleAnalytics.h"
#include "services/KVInterstitialManager.h"
#include "services/KVSoundManager.h"
#include "views/KVAdditions.h"
#include "views/KVTableRankingView.h"
#include "views/KVTextFieldRound.h"
#include "views/Style.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <utility>

KVEndViewController::KVEndViewController(QWidget* parent)
    : KVViewController(parent)
    , ui(std::make_unique<Ui::KVEndViewController>())
{
    ui->setupUi(this);
    Style::applyScreenStyle(this);
    ui->tabela->setRecordsStore(KVCoreDataManager::shared());
    // The name caption and field ride at the top of the table, above its rows.
    ui->rootLayout->removeWidget(ui->tableHeader);
    ui->tabela->setTableHeaderView(ui->tableHeader);
    connect(ui->btnRestart, &QPushButton::clicked, this, [this] { btnRestartTouched(ui->btnRestart); });
    // The screen is its name field's delegate.
    connect(ui->textName, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(ui->textName); });
    ui->textName->installEventFilter(this);
    // The ranking is read, not typed into: a stray click on it while the name is
    // being asked for must not carry the keyboard away from the name field.
    ui->tabela->setFocusPolicy(Qt::NoFocus);
    ui->lblRecordsNotice->hide();
}

KVEndViewController::~KVEndViewController()
{
    // The field may still hold the focus while the screen goes away; its last focus
    // change must not reach a screen that is half gone.
    ui->textName->removeEventFilter(this);
}

KVTableRankingView* KVEndViewController::tabela() const
{
    return ui->tabela;
}
QLabel* KVEndViewController::labelGameOver() const
{
    return ui->labelGameOver;
}
QLabel* KVEndViewController::labelScore() const
{
    return ui->labelScore;
}
KVTextFieldRound* KVEndViewController::textName() const
{
    return ui->textName;
}
KVBannerView* KVEndViewController::bannerView() const
{
    return ui->bannerView;
}
QPushButton* KVEndViewController::btnRestart() const
{
    return ui->btnRestart;
}
QLabel* KVEndViewController::lblTouchToStart() const
{
    return ui->lblTouchToStart;
}
QLabel* KVEndViewController::lblPutYouName() const
{
    return ui->lblPutYouName;
}
QWidget* KVEndViewController::tableHeaderView() const
{
    return ui->tabela->tableHeaderView();
}

void KVEndViewController::setTableHeaderView(QWidget* header)
{
    ui->tabela->setTableHeaderView(header);
}

void KVEndViewController::viewDidLoad()
{
    KVViewController::viewDidLoad();
    HAS_ALREADY_APPEARED = false;
}

void KVEndViewController::didReceiveMemoryWarning()
{
    KVViewController::didReceiveMemoryWarning();
}

void KVEndViewController::viewWillAppear(bool animated)
{
    KVViewController::viewWillAppear(animated);
    if (HAS_ALREADY_APPEARED)
        return;
    KVCoreDataManager& store = KVCoreDataManager::shared();
    KVGoogleAnalytics::ga_trackScreen(AnalyticsWords::ScreenEnd);
    KVAdditions::setNormalTitle(ui->btnRestart, platform::localized("Restart"));
    ui->lblTouchToStart->setText(platform::localized("Touch to start the game"));
    ui->lblPutYouName->setText(platform::localized("Put your name here"));
    // The field is read by its caption's words.
    ui->lblPutYouName->setBuddy(ui->textName);
    ui->textName->setAccessibleName(platform::localized("Put your name here"));
    // With no record (the store could not make one) the match still ends, scoring 0.
    const ClassicoPtr& record = store.currentClassico();
    ui->labelScore->setText(QString::number(record ? record->cRecorde() : 0));
    ui->textName->setText(store.defaultUserName());
    if (store.currentRecorde()) {
        ui->labelGameOver->setText(platform::localized("Congratulations"));
    } else {
        ui->labelGameOver->setText(platform::localized("GAME OVER"));
        setTableHeaderView(nullptr);
    }
}

void showRecordsNotice(QLabel* label)
{
    const QString notice = KVCoreDataManager::shared().takeRecordsNotice();
    if (notice.isEmpty())
        return;
    label->setText(notice);
    label->show();
}

void KVEndViewController::viewDidAppear(bool animated)
{
    KVViewController::viewDidAppear(animated);
    if (HAS_ALREADY_APPEARED)
        return;
    KVCoreDataManager& store = KVCoreDataManager::shared();
    keepMatchResult();
    showRecordsNotice(ui->lblRecordsNotice);
    if (store.currentRecorde()) {
        KVSoundManager::shared().playPalmas();
        const QString name = ui->textName->text();
        if (name == platform::localized("Put your name here") || name.isEmpty()) {
            if (ui->textName->isVisibleTo(this) && ui->textName->isEnabled()) {
                ui->textName->setFocus(Qt::OtherFocusReason);
                // The placeholder is there to be typed over, not edited.
                ui->textName->selectAll();
            }
        } else {
            scrollRankingToIndex(store.currentIndex());
        }
    }
    ui->bannerView->requestBanner_target(KVBannerView::adUnitForScreen(QStringLiteral("KVEndViewController")), this);
    HAS_ALREADY_APPEARED = true;
}

void KVEndViewController::keepMatchResult()
{
    KVCoreDataManager& store = KVCoreDataManager::shared();
    store.saveCoreData();
    const ClassicoPtr& record = store.currentClassico();
    KVGameKitManager::shared().reportScore(record ? record->cRecorde() : 0);
}

void KVEndViewController::fecharTelaEnd()
{
    dismissViewControllerAnimated(true);
}

void KVEndViewController::scrollRankingToIndex(int32_t row)
{
    if (row < 0 || row >= KVCoreDataManager::shared().arrayRecordes().size())
        return;
    // The row is filled again from the store, so it shows the name just entered.
    ui->tabela->reloadRow(row);
    ui->tabela->scrollToRow(row, QAbstractItemView::PositionAtBottom, true);
}

void KVEndViewController::btnRestartTouched(QObject*)
{
    // An advertisement that has arrived is shown first; the player touches Restart
    // again once it has closed.
    if (KVInterstitialManager::shared().tryPresenteInterstitialsInViewController(this))
        return;
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryEndMenu, AnalyticsWords::ActionRestart);
    KVSoundManager::shared().playMenu();
    if (GameScreenReturn::setFlag(presentingViewController(), GameScreenReturn::Flag::Refresh))
        fecharTelaEnd();
}

bool KVEndViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->textName) {
        if (event->type() == QEvent::KeyPress && ui->textName->text() == platform::localized("Put your name here")) {
            // The placeholder is there to be typed over, wherever the cursor was put.
            auto* key = static_cast<QKeyEvent*>(event);
            const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint();
            if (typing || key->matches(QKeySequence::Paste))
                ui->textName->clear();
        }
        if (event->type() == QEvent::FocusIn) {
            m_editingName = true;
        } else if (event->type() == QEvent::FocusOut) {
            // Switching windows leaves the field being edited, as on the phone.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (m_editingName && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_editingName = false;
                textFieldDidEndEditing(ui->textName);
            }
        }
    }
    return KVViewController::eventFilter(watched, event);
}

void KVEndViewController::textFieldDidEndEditing(KVTextFieldRound* field)
{
    KVCoreDataManager& store = KVCoreDataManager::shared();
    // The name is kept exactly as typed.
    const QString name = field->text();
    if (const ClassicoPtr& record = store.currentClassico())
        record->setCNome(name);
    store.saveCoreData();
    showRecordsNotice(ui->lblRecordsNotice);
    store.atualizarDefaultName(name);
    scrollRankingToIndex(store.currentIndex());
}

void KVEndViewController::endEditingBeforeQuit()
{
    if (std::exchange(m_editingName, false))
        textFieldDidEndEditing(ui->textName);
}

bool KVEndViewController::textFieldShouldReturn(KVTextFieldRound* field)
{
    if (field->hasFocus())
        field->clearFocus();
    else if (m_editingName) {
        m_editingName = false;
        textFieldDidEndEditing(field);
    }
    return true;
}
