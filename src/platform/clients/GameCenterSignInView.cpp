/*
 * Builds the sign-in card: a title, a line of text, a name field, a hidden hint, and Cancel and
 * Sign In buttons, all children of the card. presentOver lays the card over its presenter, once.
 * Sign In, Cancel and the card's own cancel() all end in finish. finish answers
 * GameCenterLocalPlayer at most once and closes the card.
 */
#include "platform/clients/GameCenterSignInView.h"

#include "platform/clients/GameCenterLocalPlayer.h"
#include "platform/system/Localized.h"
#include "platform/ui/ServiceLook.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

GameCenterSignInView::GameCenterSignInView(QWidget* parent)
    : ServiceCard(parent)
{
    setObjectName(QStringLiteral("gameCenterSignIn"));
    // close() in finish therefore destroys the card, and the QPointer that GameCenterLocalPlayer
    // holds then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral(
        "QLabel { color: #222; }"
        "QLineEdit { padding: 6px; border: 1px solid #bbb; border-radius: 6px; background: white; color: #222; }"
        "QPushButton { padding: 6px 14px; border-radius: 6px; border: 1px solid #4a6fa5; background: white;"
        " color: #4a6fa5; }"
        "QPushButton#signInButton { background: #4a6fa5; color: white; font-weight: bold; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    QLabel* title = makeTitle(localized("Game Center"));
    auto* text = new QLabel(localized("Sign in to keep your scores on this computer's leaderboard."), this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    m_alias = new QLineEdit(this);
    m_alias->setObjectName(QStringLiteral("aliasField"));
    m_alias->setPlaceholderText(localized("Player name"));
    m_alias->setAccessibleName(localized("Player name"));
    // The field's limit counts UTF-16 units, the same units that cleanAlias caps.
    m_alias->setMaxLength(GameCenterLocalPlayer::kAliasMaxLength);
    // Said only when Sign In is touched with no name to sign in with.
    m_why = new QLabel(localized("Type your player name to sign in."), this);
    m_why->setObjectName(QStringLiteral("whyLabel"));
    m_why->setWordWrap(true);
    m_why->setAlignment(Qt::AlignCenter);
    m_why->hide();
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(localized("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_signIn = new QPushButton(localized("Sign In"), this);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_signIn);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(m_alias);
    layout->addWidget(m_why);
    layout->addLayout(buttons);
    // Covers every QLabel child, so no text shown on the card is read as rich text.
    for (QLabel* label : findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);

    dressServiceView(this);

    // Editing the name hides the hint again.
    connect(m_alias, &QLineEdit::textChanged, this, [this] { m_why->hide(); });
    connect(m_signIn, &QPushButton::clicked, this, [this] { finish(true); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
}

bool GameCenterSignInView::event(QEvent* event)
{
    // The event is consumed here and does not reach ServiceCard.
    if (event->type() == Window::scaleChangeEvent()) {
        // Dressed again for the window's new factor.
        dressServiceView(this);
        fitContent();
        return true;
    }
    return ServiceCard::event(event);
}

GameCenterSignInView::~GameCenterSignInView() = default;

void GameCenterSignInView::presentOver(QWidget* presenter)
{
    // A null presenter or a second call is ignored. After the first call, isPresented tells the
    // local player the view was shown and must not be deleted.
    if (!presenter || m_presented)
        return;
    m_presenter = presenter;
    m_presented = true;
    // As a child of the presenter, the card lies over that screen and goes with it.
    setParent(presenter);
    // The open card has the keyboard, starting with its name field.
    presentCard();
}

QAbstractButton* GameCenterSignInView::defaultButton() const
{
    return m_signIn;
}

QWidget* GameCenterSignInView::firstFocus() const
{
    return m_alias;
}

void GameCenterSignInView::finish(bool signIn)
{
    // A second click, or cancel() after an answer, gives no second answer.
    if (m_answered)
        return;
    const QString alias = m_alias->text();
    // The same cleanAlias check that signIn makes. A name of only spaces is refused here, with the
    // hint, rather than turning into a cancel inside signIn.
    if (signIn && GameCenterLocalPlayer::cleanAlias(alias).isEmpty()) {
        // Nothing to sign in with: the card says so and stays.
        m_why->show();
        fitContent();
        m_alias->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_answered = true;
    // The typed name was copied before closing. The answer is given after the card closes, and
    // signIn or cancelSignIn clears the player's pointer to it.
    close();
    if (signIn)
        GameCenterLocalPlayer::localPlayer().signIn(alias);
    else
        GameCenterLocalPlayer::localPlayer().cancelSignIn();
}

} // namespace platform
