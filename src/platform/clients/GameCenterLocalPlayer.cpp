/*
 * Keeps the one local player for the run, read from the store's "player" object and rewritten on
 * sign-in and sign-out. setAuthenticateHandler stores the handler and schedules callHandler for a
 * later turn of the event loop. callHandler then reports a signed-in player, offers a new sign-in
 * view, or reports an error once the player has declined. The view answers through signIn or
 * cancelSignIn; each clears the open view and schedules the handler again, so it hears the
 * outcome. m_declined lives only in memory, so reload or a new run asks again.
 */
#include "platform/clients/GameCenterLocalPlayer.h"

#include "platform/clients/GameCenterSignInView.h"

#include <QJsonObject>
#include <QTimer>
#include <QUuid>

namespace platform {

GameCenterLocalPlayer& GameCenterLocalPlayer::localPlayer()
{
    // Created on first use and never deleted, so the reference stays valid for the rest of the
    // process.
    static GameCenterLocalPlayer* player = new GameCenterLocalPlayer;
    return *player;
}

GameCenterLocalPlayer::GameCenterLocalPlayer()
{
    reload();
}

void GameCenterLocalPlayer::reload()
{
    const QJsonObject player = readGameCenterStore().value(QStringLiteral("player")).toObject();
    // A stored name is cleaned the same way as a typed one; if nothing is left, the ID is dropped
    // too, so a player never has an ID without an alias.
    m_alias = cleanAlias(player.value(QStringLiteral("alias")).toString());
    m_playerID = player.value(QStringLiteral("playerID")).toString();
    if (m_alias.isEmpty())
        m_playerID.clear();
    m_declined = false;
}

void GameCenterLocalPlayer::setAuthenticateHandler(AuthenticateHandler handler)
{
    m_handler = std::move(handler);
    if (m_handler)
        callHandlerSoon();
}

void GameCenterLocalPlayer::callHandlerSoon()
{
    // A zero-length timer runs the handler on a later turn of the event loop, never inside the
    // caller's own call.
    QTimer::singleShot(0, [] { localPlayer().callHandler(); });
}

void GameCenterLocalPlayer::callHandler()
{
    // An open sign-in view answers first; the handler hears of it then.
    if (!m_handler || m_signInView)
        return;
    const AuthenticateHandler handler = m_handler; // the handler may replace itself
    if (isAuthenticated()) {
        handler(nullptr, std::nullopt);
        return;
    }
    if (!m_declined) {
        auto* view = new GameCenterSignInView;
        m_signInView = view;
        handler(view, std::nullopt);
        // view == m_signInView means the handler has not already answered through signIn or
        // cancelSignIn, which null the pointer. Deleting an unpresented view also nulls the
        // QPointer, so the next call offers a fresh view.
        if (view == m_signInView && !view->isPresented()) {
            // Nobody showed it: ask again the next time.
            delete view;
        }
        return;
    }
    // Reached only once cancelSignIn or signOut has set m_declined in this run.
    handler(nullptr, GameCenterError{QStringLiteral("The player has not signed in."), {}});
}

void GameCenterLocalPlayer::signIn(const QString& alias)
{
    const QString name = cleanAlias(alias);
    m_signInView = nullptr;
    // A name that cleans down to nothing counts as declining.
    if (name.isEmpty()) {
        cancelSignIn();
        return;
    }
    m_alias = name;
    // A fresh UUID is made on each sign-in, so signing in again under the same name gives a new
    // player ID.
    m_playerID = QStringLiteral("L:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Read, change, write, so the leaderboards kept in the same file survive.
    QJsonObject store = readGameCenterStore();
    store.insert(QStringLiteral("player"),
        QJsonObject{{QStringLiteral("alias"), m_alias}, {QStringLiteral("playerID"), m_playerID}});
    writeGameCenterStore(store);
    callHandlerSoon();
}

void GameCenterLocalPlayer::cancelSignIn()
{
    m_signInView = nullptr;
    m_declined = true;
    callHandlerSoon();
}

void GameCenterLocalPlayer::signOut()
{
    m_alias.clear();
    m_playerID.clear();
    m_declined = true; // signed out on purpose: not asked again in this run
    QJsonObject store = readGameCenterStore();
    store.remove(QStringLiteral("player"));
    writeGameCenterStore(store);
    callHandlerSoon();
}

QString GameCenterLocalPlayer::cleanAlias(const QString& alias)
{
    // Whole characters, so an emoji (two halves in UTF-16) stays in the name.
    QString out;
    // simplified() turns any run of whitespace, newlines included, into one space and trims the
    // ends; non-printable code points are then dropped.
    for (const char32_t c : alias.simplified().toUcs4())
        if (QChar::isPrint(c))
            out.append(QString::fromUcs4(&c, 1));
    // When the last UTF-16 unit is a low surrogate, both halves of the pair go together. A 41-unit
    // name ending in an emoji becomes 39 units, with no stray half left behind.
    while (out.size() > kAliasMaxLength)
        out.chop(out.back().isLowSurrogate() ? 2 : 1);
    // Trimmed again because the cut may leave a trailing space.
    return out.trimmed();
}

} // namespace platform
