#pragma once
#include "platform/clients/GameCenterStore.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

class GameCenterSignInView;

class GameCenterLocalPlayer {
public:
    // Called with a sign-in view to present (or none) and an error (or none).
    using AuthenticateHandler
        = std::function<void(GameCenterSignInView* signInView, const std::optional<GameCenterError>& error)>;

    static GameCenterLocalPlayer& localPlayer();

    // Replaces any earlier handler and calls it soon: with a sign-in view when
    // the player has never signed in here (once per run, until they answer),
    // else with none. It is called again when the sign-in view closes.
    void setAuthenticateHandler(AuthenticateHandler handler);

    bool isAuthenticated() const { return !m_alias.isEmpty(); }
    QString alias() const { return m_alias; }
    QString playerID() const { return m_playerID; }

    // The sign-in view's answers.
    void signIn(const QString& alias);
    void cancelSignIn();
    void signOut();

    // Forgets this run's answers and reads the stored player again.
    void reload();

    // A name of the player's choice: one line, printable, at most kAliasMaxLength.
    static QString cleanAlias(const QString& alias);
    static constexpr int kAliasMaxLength = 40;

private:
    GameCenterLocalPlayer();
    void callHandlerSoon();
    void callHandler();

    AuthenticateHandler m_handler;
    QString m_alias;
    QString m_playerID;
    bool m_declined = false;
    QPointer<GameCenterSignInView> m_signInView;
};

} // namespace platform
