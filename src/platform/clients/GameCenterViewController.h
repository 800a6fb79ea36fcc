#pragma once
#include "platform/ui/ViewController.h"

#include <QString>

class QLabel;
class QPushButton;
class QTableWidget;

namespace platform {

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
    // Shown while the player is not signed in: it opens the sign-in card over the board.
    QPushButton* signInButton() const { return m_signIn; }

    // Fills the board again, as the player signed in or scores came in.
    void reloadScores();

    // Escape is Done.
    QAbstractButton* escapeControl() const override;

protected:
    void viewDidLoad() override;
    void viewDidChangeScale() override;
    void viewWillAppear(bool animated) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GameCenterControllerDelegate* m_delegate = nullptr;
    int m_viewState = Leaderboards;
    QString m_leaderboardIdentifier;
    QLabel* m_title = nullptr;
    QWidget* m_emptyBox = nullptr;
    QLabel* m_empty = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_signIn = nullptr;
};

} // namespace platform
