#pragma once
#include "platform/ViewController.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Game Center, kept on this machine: a local player who signs in once with a
// name of their choice, and leaderboards stored in the data folder
// (GameCenter.json). Nothing leaves the machine. Callbacks come on the main
// thread, on a later turn of the event loop, as a network's would.
namespace platform {

struct GameCenterError {
    QString localizedDescription;
    QVariantMap userInfo;
};

class GameCenterSignInView;

class GameCenterLocalPlayer {
public:
    // Called with a sign-in view to present (or none) and an error (or none).
    using AuthenticateHandler =
        std::function<void(GameCenterSignInView* signInView, const std::optional<GameCenterError>& error)>;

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

struct LeaderboardEntry {
    QString alias;
    QString playerID;
    int64_t value = 0;
    QDateTime date; // UTC
};

class GameCenterScore {
public:
    explicit GameCenterScore(QString leaderboardIdentifier) : m_leaderboardIdentifier(std::move(leaderboardIdentifier)) {}
    QString leaderboardIdentifier() const { return m_leaderboardIdentifier; }
    void setValue(int64_t value) { m_value = value; }
    int64_t value() const { return m_value; }

    using Completion = std::function<void(const std::optional<GameCenterError>& error)>;
    // Stores the scores for the signed-in player; the completion tells how it went.
    static void reportScores(const std::vector<GameCenterScore>& scores, Completion completion);

private:
    QString m_leaderboardIdentifier;
    int64_t m_value = 0;
};

// The best scores of a leaderboard, best first (the earlier of two equal scores
// first); at most 100 are kept.
QList<LeaderboardEntry> leaderboardEntries(const QString& leaderboardIdentifier);
constexpr int kLeaderboardSize = 100;

class GameCenterViewController;

class GameCenterControllerDelegate {
public:
    virtual ~GameCenterControllerDelegate() = default;
    virtual void gameCenterViewControllerDidFinish(GameCenterViewController* controller) = 0;
};

// The leaderboard screen: the scores best first with their players and dates,
// and a Done button that hands the screen back to its delegate to close.
class GameCenterViewController : public ViewController {
    Q_OBJECT
public:
    enum ViewState { Leaderboards = 0 };

    explicit GameCenterViewController(QWidget* parent = nullptr);

    void setGameCenterDelegate(GameCenterControllerDelegate* delegate) { m_delegate = delegate; }
    GameCenterControllerDelegate* gameCenterDelegate() const { return m_delegate; }
    void setViewState(int state) { m_viewState = state; }
    int viewState() const { return m_viewState; }
    void setLeaderboardIdentifier(const QString& identifier) { m_leaderboardIdentifier = identifier; }
    QString leaderboardIdentifier() const { return m_leaderboardIdentifier; }

    QTableWidget* table() const { return m_table; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reloadScores();

    GameCenterControllerDelegate* m_delegate = nullptr;
    int m_viewState = Leaderboards;
    QString m_leaderboardIdentifier;
    QLabel* m_title = nullptr;
    QLabel* m_empty = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_done = nullptr;
};

// The sign-in card, laid over the screen that presents it. It holds nothing up:
// the screen's own buttons around it keep working, and it goes under any screen
// presented later, like the screen it lies on. While it is open on its screen it
// has the keyboard, so typing goes into its name field, never to the screen below.
class GameCenterSignInView : public QWidget {
    Q_OBJECT
public:
    explicit GameCenterSignInView(QWidget* parent = nullptr);

    // Shows the card centred over `presenter`.
    void presentOver(QWidget* presenter);
    QWidget* presenter() const { return m_presenter; }
    bool isPresented() const { return m_presented; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finish(bool signIn);
    void centre();
    void keepTheKeyboard(QWidget* now);

    QLineEdit* m_alias = nullptr;
    QPushButton* m_signIn = nullptr;
    QPointer<QWidget> m_presenter;
    bool m_presented = false;
    bool m_answered = false;
};

} // namespace platform
