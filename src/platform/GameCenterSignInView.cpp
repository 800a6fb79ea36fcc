/*
 * Shows a sign-in card for the local Game Center leaderboard, drawn as a rounded panel over
 * another widget. The constructor builds the name field and the Cancel and Sign In buttons and
 * wires them to finish(). presentOver() reparents the card onto the presenter, sizes and centres
 * it, and watches the presenter's resizes through eventFilter. It also watches application focus
 * changes so that clicks on the screen beneath give the keyboard back to the name field. finish()
 * answers at most once: it closes the card and then hands the typed name to GameCenterLocalPlayer,
 * or cancels the sign-in there.
 */
#include "platform/GameCenterSignInView.h"

#include "platform/GameCenterLocalPlayer.h"
#include "platform/ServiceLook.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

GameCenterSignInView::GameCenterSignInView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("gameCenterSignIn"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A starting width only; presentOver() replaces it with one derived from the presenter.
    setFixedWidth(300);
    setStyleSheet(QStringLiteral(
        "QLabel { color: #222; }"
        "QLineEdit { padding: 6px; border: 1px solid #bbb; border-radius: 6px; background: white; color: #222; }"
        "QPushButton { padding: 6px 14px; border-radius: 6px; border: 1px solid #4a6fa5; background: white;"
        " color: #4a6fa5; }"
        "QPushButton#signInButton { background: #4a6fa5; color: white; font-weight: bold; }"
        "QPushButton#signInButton:disabled { background: #a9b9d3; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    auto* title = new QLabel(QStringLiteral("Game Center"), this);
    title->setObjectName(QStringLiteral("serviceTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(20);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("Sign in to keep your scores on this computer's leaderboard."), this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    m_alias = new QLineEdit(this);
    m_alias->setObjectName(QStringLiteral("aliasField"));
    m_alias->setPlaceholderText(QStringLiteral("Player name"));
    // The field stops at the same length GameCenterLocalPlayer uses for aliases.
    m_alias->setMaxLength(GameCenterLocalPlayer::kAliasMaxLength);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_signIn = new QPushButton(QStringLiteral("Sign In"), this);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    // Starts disabled because the field starts empty; the textChanged handler below turns it on.
    m_signIn->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(m_signIn);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(m_alias);
    layout->addLayout(buttons);

    dressServiceView(this);

    // Sign In is enabled only while cleanAlias leaves something of the typed text, so the button
    // and the name that signIn receives are judged by the same rule.
    connect(m_alias, &QLineEdit::textChanged, this,
        [this](const QString& t) { m_signIn->setEnabled(!GameCenterLocalPlayer::cleanAlias(t).isEmpty()); });
    // Return submits only when the button would, so Return cannot get past the empty-name check.
    connect(m_alias, &QLineEdit::returnPressed, this, [this] {
        if (m_signIn->isEnabled())
            finish(true);
    });
    connect(m_signIn, &QPushButton::clicked, this, [this] { finish(true); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
}

GameCenterSignInView::~GameCenterSignInView()
{
    // The card's fields go after this, and with the one that has the keyboard the
    // focus moves: the card must not hear of it while it is half gone (at quit).
    QObject::disconnect(m_focusWatch);
}

void GameCenterSignInView::presentOver(QWidget* presenter)
{
    // A null presenter is ignored, and a second call does nothing once the card is up.
    if (!presenter || m_presented)
        return;
    m_presenter = presenter;
    m_presented = true;
    setParent(presenter);
    // The filter lets eventFilter re-centre the card each time the presenter is resized.
    presenter->installEventFilter(this);
    // A margin of wood shows around it even on the narrowest screen.
    setFixedWidth(std::clamp(presenter->width() - 40, 200, 460));
    // Height follows the layout at the new width, so word-wrapped text gets the lines it needs
    // before centring.
    adjustSize();
    centre();
    show();
    raise();
    // The open card has the keyboard, starting with its name field; a click on the
    // screen beneath does not carry it away while the card is up.
    m_focusWatch
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepTheKeyboard(now); });
    m_alias->setFocus(Qt::OtherFocusReason);
}

void GameCenterSignInView::keepTheKeyboard(QWidget* now)
{
    // Focus that goes nowhere, stays inside the card, or moves after an answer or while the card
    // is hidden is left alone.
    if (!now || m_answered || !isVisible() || !m_presenter || isAncestorOf(now) || now == this)
        return;
    // Only focus taken by a widget of the screen beneath is pulled back; focus moving to another
    // window is not.
    if (m_presenter->isAncestorOf(now))
        m_alias->setFocus(Qt::OtherFocusReason);
}

void GameCenterSignInView::centre()
{
    if (m_presenter)
        move((m_presenter->width() - width()) / 2, (m_presenter->height() - height()) / 2);
}

bool GameCenterSignInView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_presenter && event->type() == QEvent::Resize)
        centre();
    // The resize is only observed, never swallowed; the base call decides as usual.
    return QWidget::eventFilter(watched, event);
}

void GameCenterSignInView::keyPressEvent(QKeyEvent* event)
{
    // Escape counts as Cancel; every other key takes the normal path.
    if (event->key() == Qt::Key_Escape)
        finish(false);
    else
        QWidget::keyPressEvent(event);
}

void GameCenterSignInView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the 2-pixel rim drawn below is not clipped at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(serviceBackground(Qt::white));
    p.drawRoundedRect(card, 14, 14);
    // A shade and a rim set the card apart from a screen of the same background.
    p.setBrush(QColor(0, 0, 0, 50));
    p.setPen(QPen(QColor(0, 0, 0, 120), 2));
    p.drawRoundedRect(card, 14, 14);
}

void GameCenterSignInView::finish(bool signIn)
{
    // Guards against a second answer, such as Return followed by a click, or Escape after Sign In.
    if (m_answered)
        return;
    m_answered = true;
    // The name is read before close(), which with WA_DeleteOnClose schedules the card's deletion.
    const QString alias = m_alias->text();
    close();
    if (signIn)
        GameCenterLocalPlayer::localPlayer().signIn(alias);
    else
        GameCenterLocalPlayer::localPlayer().cancelSignIn();
}

} // namespace platform
