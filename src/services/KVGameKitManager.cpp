/*
 * Keeps the game's Game Center state. authenticateLocalPlayer installs a handler that either shows
 * a sign-in view or, once the player is signed in, enables reporting and sets the leaderboard
 * identifier. reportScore sends only while reporting is enabled. showLeaderboard opens a
 * leaderboard view that the handler fills if sign-in finishes while the view is open, and the
 * manager, as its delegate, dismisses it when done.
 */
#include "services/KVGameKitManager.h"

#include "platform/system/Log.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>

KVGameKitManager& KVGameKitManager::shared()
{
    // Made on the heap and never deleted, so the destructor that clears the handler runs only for
    // managers built directly.
    static KVGameKitManager* manager = new KVGameKitManager;
    return *manager;
}

KVGameKitManager::KVGameKitManager() = default;

KVGameKitManager::~KVGameKitManager()
{
    // Only a manager made for a test goes away; its handler must not outlive it.
    platform::GameCenterLocalPlayer::localPlayer().setAuthenticateHandler({});
}

void KVGameKitManager::authenticateLocalPlayer(platform::ViewController* presenter)
{
    // A QPointer turns null when the screen is destroyed, so a late sign-in view is not presented
    // over a deleted screen.
    QPointer<platform::ViewController> screen(presenter);
    platform::GameCenterLocalPlayer::localPlayer().setAuthenticateHandler(
        [this, screen](platform::GameCenterSignInView* signInView, const std::optional<platform::GameCenterError>&) {
            // The error is not looked at: a player who is not signed in is reason enough.
            if (signInView) {
                if (screen)
                    signInView->presentOver(screen);
            } else if (platform::GameCenterLocalPlayer::localPlayer().isAuthenticated()) {
                m_gameCenterEnabled = true;
                m_leaderboardIdentifier = QString::fromLatin1(kLeaderboardIdentifier);
                // Signed in from the open leaderboard: it shows the scores at once.
                if (m_leaderboard && m_leaderboard->leaderboardIdentifier().isEmpty()) {
                    m_leaderboard->setLeaderboardIdentifier(m_leaderboardIdentifier);
                    m_leaderboard->reloadScores();
                }
            } else {
                m_gameCenterEnabled = false;
            }
        });
}

void KVGameKitManager::reportScore(int32_t score)
{
    // Scores made while the player is not signed in are dropped, not queued.
    if (!m_gameCenterEnabled)
        return;
    platform::GameCenterScore report(m_leaderboardIdentifier);
    report.setValue(static_cast<int64_t>(score));
    platform::GameCenterScore::reportScores({report}, [](const std::optional<platform::GameCenterError>& error) {
        if (error)
            platform::log(platform::lcGameCenter(), error->localizedDescription);
    });
}

void KVGameKitManager::showLeaderboard(platform::ViewController* presenter)
{
    auto* leaderboard = new platform::GameCenterViewController;
    leaderboard->setGameCenterDelegate(this);
    leaderboard->setViewState(platform::GameCenterViewController::Leaderboards);
    leaderboard->setLeaderboardIdentifier(m_leaderboardIdentifier);
    // Remembered before presenting, so a sign-in that completes while the view shows can fill it.
    m_leaderboard = leaderboard;
    if (presenter)
        presenter->presentViewController(leaderboard, true);
    if (!leaderboard->presentingViewController())
        delete leaderboard; // the presenter was busy: nothing to show
}

void KVGameKitManager::gameCenterViewControllerDidFinish(platform::GameCenterViewController* controller)
{
    controller->dismissViewControllerAnimated(true);
}

void KVGameKitManager::setLastError(const std::optional<platform::GameCenterError>& error)
{
    m_lastError = error;
    if (!m_lastError)
        return;
    QStringList pairs;
    // Each userInfo entry becomes "key = value;" and the entries are joined by spaces, so two
    // entries a and b log as {a = 1; b = 2;} and an empty map logs as {}.
    for (auto it = m_lastError->userInfo.cbegin(); it != m_lastError->userInfo.cend(); ++it)
        pairs.append(QStringLiteral("%1 = %2;").arg(it.key(), it.value().toString()));
    platform::log(
        platform::lcGameCenter(), QStringLiteral("GameKitHelper ERROR: {%1}").arg(pairs.join(QLatin1Char(' '))));
}

void KVGameKitManager::resetToStart()
{
    // The sign-in handler and any open leaderboard are left as they are.
    m_gameCenterEnabled = false;
    m_leaderboardIdentifier.clear();
    m_lastError.reset();
}
