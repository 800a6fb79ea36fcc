#include "screens/KVGameViewController.h"

#include "platform/clients/CloudBackend.h"
#include "platform/system/Bundle.h"
#include "platform/system/Device.h"
#include "platform/system/Localized.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/AnimationLengths.h"
#include "platform/ui/Suspension.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVEndViewController.h"
#include "services/AnalyticsWords.h"
#include "services/KVBannerView.h"
#include "services/KVGoogleAnalytics.h"
#include "services/KVSoundManager.h"
#include "ui_KVGameViewController.h"
#include "views/IdiomMetrics.h"
#include "views/KVAdditions.h"
#include "views/KVFrameView.h"
#include "views/KVGlowLabel.h"
#include "views/KVPegaVaretasView.h"
#include "views/StickItem.h"
#include "views/Style.h"
#include "views/TextHalo.h"

#include <QIcon>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

bool timerTicks = true;

qreal risePoints()
{
    return IdiomMetrics::current().floatingRise;
}

} // namespace

bool KVGameViewController::timerMovesClock()
{
    return timerTicks;
}
void KVGameViewController::setTimerMovesClock(bool moves)
{
    timerTicks = moves;
}

KVGameViewController::KVGameViewController(QWidget* parent)
    : KVViewController(parent)
    , ui(std::make_unique<Ui::KVGameViewController>())
{
    ui->setupUi(this);
    Style::fitToWindow(this);
    MatchScreen& screen = *this;
    m_rules = std::make_unique<MatchRules>(ui->pegaVaretasGame->board(), screen);
    // The captions show what is going on; touches go to the sticks beneath them.
    for (QLabel* label : {ui->lblScore, ui->labelScore, ui->lblTime, ui->labelTime})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The header lies straight on the sticks, gold and white over every colour of
    // stick: a dark outline keeps it readable on all of them.
    const IdiomMetrics& metrics = IdiomMetrics::current();
    for (QLabel* label : {ui->lblScore, ui->labelScore, ui->lblTime, ui->labelTime}) {
        const bool figure = label == ui->labelScore || label == ui->labelTime;
        Style::setScaledStyleSheet(label,
            QStringLiteral("font-size: %1px; padding: 0px 4px;")
                .arg(figure ? metrics.figureFont : metrics.captionFont));
        label->setIndent(0); // the padding is the room for the outline, not an indent
    }
    const QPixmap pause = platform::bundleImage(QStringLiteral("Button_Pause"));
    if (!pause.isNull()) {
        ui->btnPause->setIcon(QIcon(pause));
        ui->btnPause->setText(QString());
    }
    sizeHeader();
    // The table is the screen less the banner's slot below it, in the idiom's points,
    // whatever pixels the window gives it: every player deals on the same table.
    const QSize screenPoints = platform::Device::screenSize();
    ui->pegaVaretasGame->setFrameInPoints(
        QRectF(0, 0, screenPoints.width(), screenPoints.height() - platform::Device::bannerSize().height()));
    connect(ui->btnStart, &QPushButton::clicked, this, [this] { btnStartTouched(); });
    connect(ui->btnPause, &QPushButton::clicked, this, [this] { btnPauseTouched(); });
    // An alert over the window takes the player's touches while the clock would
    // run on: the match stops as at the pause button, and the pause screen is
    // there when the alert closes.
    connect(&platform::CloudBackend::shared(), &platform::CloudBackend::alertShown, this,
        &KVGameViewController::pauseForAlert);
}

KVGameViewController::~KVGameViewController()
{
    // The rules go with this screen, before the field (a child widget) does: the
    // field must not keep a delegate that is gone.
    ui->pegaVaretasGame->setDelegate(nullptr);
}

KVPegaVaretasView* KVGameViewController::pegaVaretasGame() const
{
    return ui->pegaVaretasGame;
}
KVFrameView* KVGameViewController::frameStart() const
{
    return ui->frameStart;
}
QPushButton* KVGameViewController::btnStart() const
{
    return ui->btnStart;
}
QLabel* KVGameViewController::lblTouchToStart() const
{
    return ui->lblTouchToStart;
}
QLabel* KVGameViewController::lblScore() const
{
    return ui->lblScore;
}
QLabel* KVGameViewController::labelScore() const
{
    return ui->labelScore;
}
QLabel* KVGameViewController::lblTime() const
{
    return ui->lblTime;
}
QLabel* KVGameViewController::labelTime() const
{
    return ui->labelTime;
}
KVBannerView* KVGameViewController::bannerView() const
{
    return ui->bannerView;
}
QPushButton* KVGameViewController::btnPause() const
{
    return ui->btnPause;
}

void KVGameViewController::sizeHeader()
{
    const IdiomMetrics& metrics = IdiomMetrics::current();
    for (QLabel* label : {ui->lblScore, ui->labelScore, ui->lblTime, ui->labelTime})
        TextOutline::install(
            label, std::max(1, platform::Device::scaled(metrics.headerOutline)), QColor(30, 14, 2, 230));
    ui->btnPause->setIconSize(QSize(platform::Device::scaled(32), platform::Device::scaled(32)));
}

void KVGameViewController::viewDidChangeScale()
{
    KVViewController::viewDidChangeScale();
    sizeHeader();
}

void KVGameViewController::viewDidLoad()
{
    KVViewController::viewDidLoad();
    Style::setScaledStyleSheet(this, styleSheet());
    m_returnToMenu = false;
    m_returnToRefresh = false;
    m_returnToContinue = false;
    // The field reports its touches to the match rules, which tell this screen.
    ui->pegaVaretasGame->setDelegate(m_rules.get());
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (timerTicks)
            onTimer();
    });
    m_timer->start();
    // The match stands still while the game is in the background, as on the phone.
    platform::holdWhileSuspended(m_timer);
    m_rules->zerarContadores();
}

void KVGameViewController::viewWillAppear(bool animated)
{
    KVViewController::viewWillAppear(animated);
    KVGoogleAnalytics::ga_trackScreen(AnalyticsWords::ScreenGame);
    ui->lblScore->setText(platform::localized("Score"));
    ui->lblTime->setText(platform::localized("Time"));
    // Read aloud as the score and the time, each one named value, and the picture
    // buttons by what they do.
    platform::Accessible::nameValue(ui->labelScore, platform::localized("Score"));
    platform::Accessible::nameValue(ui->labelTime, platform::localized("Time"));
    ui->lblScore->setBuddy(ui->labelScore);
    ui->lblTime->setBuddy(ui->labelTime);
    ui->btnPause->setAccessibleName(platform::localized("Pause"));
    for (QWidget* field : {static_cast<QWidget*>(ui->pegaVaretasGame), ui->pegaVaretasGame->viewport()})
        platform::Accessible::present(field, QAccessible::Canvas, platform::localized("Table of sticks"));
    KVAdditions::setNormalTitle(ui->btnStart, platform::localized("Start"));
    ui->lblTouchToStart->setText(platform::localized("Touch to start the game"));
}

void KVGameViewController::viewDidAppear(bool animated)
{
    KVViewController::viewDidAppear(animated);
    if (m_returnToMenu) {
        m_returnToMenu = false;
        // A match that ended under the pause screen shows its end screen first, as
        // for Restart: its score, its name and its save. The game closes only when
        // no finished match is waiting for it.
        completeFade();
        if (m_pendingScreen.isEmpty() && !presentedViewController()) {
            closeToMenu();
        } else {
            // The end screen does its work first (the score kept, the name typed);
            // its way on then leads where the player asked to go: the menu.
            m_menuAfterEnd = true;
        }
    }
    if (m_returnToContinue) {
        m_returnToContinue = false;
        if (!GAMEOVER())
            ui->pegaVaretasGame->setCanPlay(true);
        KVSoundManager::shared().playMenu();
    }
    if (m_returnToRefresh) {
        m_returnToRefresh = false;
        // A match that ended under the pause screen shows its result first; the end
        // screen's own Restart then starts the next match.
        completeFade();
        if (m_pendingScreen.isEmpty() && !presentedViewController()) {
            if (std::exchange(m_menuAfterEnd, false))
                closeToMenu();
            else
                m_rules->iniciarPartida();
        }
    }
    // The match ended while the pause screen was open: its end screen comes now,
    // unless the player left meanwhile.
    if (!m_pendingScreen.isEmpty() && presentingViewController() && !m_closing && GAMEOVER()) {
        const QString identifier = std::exchange(m_pendingScreen, QString());
        KVAdditions::presentViewControllerWithIdentifier(this, identifier);
    }
    ui->bannerView->requestBanner_target(KVBannerView::adUnitForScreen(QStringLiteral("KVGameViewController")), this);
}

void KVGameViewController::closeToMenu()
{
    m_timer->stop();
    m_closing = true;
    dismissViewControllerAnimated(true);
}

void KVGameViewController::keepFinishedMatchBeforeQuit()
{
    // Nothing opens over a game that is closing: a finished match whose end screen
    // has not come yet is kept here as that screen would keep it.
    m_closing = true;
    completeFade();
    if (!std::exchange(m_pendingScreen, QString()).isEmpty())
        KVEndViewController::keepMatchResult();
}

void KVGameViewController::btnStartTouched()
{
    m_rules->iniciarPartida();
}

void KVGameViewController::btnPauseTouched()
{
    ui->pegaVaretasGame->setCanPlay(false);
    KVSoundManager::shared().playMenu();
    KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategoryGameMenu, AnalyticsWords::ActionPause);
    KVAdditions::presentViewControllerWithIdentifier(this, QStringLiteral("KVPauseViewController"));
}

void KVGameViewController::pauseForAlert()
{
    if (!ui->pegaVaretasGame->canPlay() || presentedViewController())
        return;
    // No click and no button event: the player touched nothing, and the alert
    // makes its own sound.
    ui->pegaVaretasGame->setCanPlay(false);
    KVAdditions::presentViewControllerWithIdentifier(this, QStringLiteral("KVPauseViewController"));
}

void KVGameViewController::showNotification_value_favor(QPointF point, int32_t value, bool favor)
{
    m_rules->showNotification_value_favor(Point{point.x(), point.y()}, value, favor);
}

void KVGameViewController::showMoreTime(QPointF point)
{
    m_rules->showMoreTime(Point{point.x(), point.y()});
}

// --- What the match asks of the screen -------------------------------------------

void KVGameViewController::setTimeText(const QString& text)
{
    platform::Accessible::setValue(ui->labelTime, text);
}

void KVGameViewController::setScoreText(const QString& text)
{
    platform::Accessible::setValue(ui->labelScore, text);
}

void KVGameViewController::hideStartPanel()
{
    ui->frameStart->hide();
}

Point KVGameViewController::fieldCenter() const
{
    // In the table's points, as everything laid on it is, whatever the window's pixels.
    const QPointF centre = ui->pegaVaretasGame->frameInPoints().center();
    return {centre.x(), centre.y()};
}

void KVGameViewController::fadeOutField(std::function<void()> completion)
{
    KVPegaVaretasView* field = ui->pegaVaretasGame;
    m_fadeCompletion = std::move(completion);
    const int fadeMs = platform::animationLengths().fade;
    if (fadeMs <= 0) {
        field->setAlpha(0);
        QTimer::singleShot(0, this, [this] { completeFade(); });
        return;
    }
    auto* fade = new QPropertyAnimation(field, "alpha", field);
    fade->setDuration(fadeMs);
    fade->setStartValue(field->alpha());
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::Linear);
    m_fade = fade;
    platform::holdWhileSuspended(fade);
    connect(fade, &QAbstractAnimation::finished, this, [this] { completeFade(); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void KVGameViewController::completeFade()
{
    if (QAbstractAnimation* fade = std::exchange(m_fade, nullptr))
        fade->stop();
    if (auto done = std::exchange(m_fadeCompletion, nullptr))
        done();
}

void KVGameViewController::setFieldOpaque()
{
    ui->pegaVaretasGame->setAlpha(1.0);
}

void KVGameViewController::showFloatingLabel(Point point, const QString& text, FloatingKind kind)
{
    QColor colour;
    int duration = 2000;
    switch (kind) {
    case FloatingKind::Gain: colour = QColor(255, 203, 49); break;
    case FloatingKind::Loss: colour = QColor(210, 0, 0); break;
    case FloatingKind::MoreTime:
        colour = QColor(0, 255, 0);
        duration = 3000;
        break;
    }
    KVGlowLabel* label = KVGlowLabel::newGlowLabelWithTitle_textColor(text, colour);
    const QPointF start(point.x, point.y);
    label->setPos(start);
    ui->pegaVaretasGame->addFloatingItem(label);

    // The animations belong to the label: a board reset that takes the label away
    // takes them too.
    auto* group = new QParallelAnimationGroup(label);
    auto* rise = new QPropertyAnimation(label, "pos", group);
    rise->setDuration(duration);
    rise->setStartValue(start);
    rise->setEndValue(QPointF(start.x(), start.y() - risePoints()));
    auto* fade = new QPropertyAnimation(label, "opacity", group);
    fade->setDuration(duration);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    group->addAnimation(rise);
    group->addAnimation(fade);
    connect(group, &QAbstractAnimation::finished, label, &QObject::deleteLater);
    platform::holdWhileSuspended(group);
    group->start();
}

void KVGameViewController::shakeStickWithRotation(const Stick& stick, float rotation)
{
    KVAdditions::shakeStickWithRotation(ui->pegaVaretasGame->stickItem(stick.tag), rotation);
}

void KVGameViewController::playStart()
{
    KVSoundManager::shared().playStart();
}
void KVGameViewController::playVaretas()
{
    KVSoundManager::shared().playVaretas();
}
void KVGameViewController::playErro()
{
    KVSoundManager::shared().playErro();
}
void KVGameViewController::playFim()
{
    KVSoundManager::shared().playFim();
}

void KVGameViewController::ga_trackEventWith_action(const QString& category, const QString& action)
{
    KVGoogleAnalytics::ga_trackEventWith_action(category, action);
}

void KVGameViewController::ga_trackEventWith_action_label_value(
    const QString& category, const QString& action, const QString& label, std::optional<qint64> value)
{
    KVGoogleAnalytics::ga_trackEventWith_action_label_value(category, action, label, value);
}

void KVGameViewController::newClassicoWithScore(int32_t score)
{
    KVCoreDataManager::shared().newClassicoWithScore(score);
}

void KVGameViewController::presentViewControllerWithIdentifier(const QString& identifier)
{
    // One screen at a time lies over the game: a screen asked for while the pause
    // screen is open waits until the game is back in view, or, when the game is
    // closing, is never shown.
    if (m_closing || presentedViewController()) {
        m_pendingScreen = identifier;
        return;
    }
    KVAdditions::presentViewControllerWithIdentifier(this, identifier);
}

QAbstractButton* KVGameViewController::defaultControl() const
{
    return ui->frameStart->isVisibleTo(this) ? ui->btnStart : nullptr;
}
QAbstractButton* KVGameViewController::escapeControl() const
{
    // Pausing is for a match under way: not before its start, nor once it is over.
    return ui->pegaVaretasGame->canPlay() ? ui->btnPause : nullptr;
}
QAbstractButton* KVGameViewController::pauseControl() const
{
    return escapeControl();
}
