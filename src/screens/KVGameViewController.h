#pragma once
#include "rules/game/MatchRules.h"
#include "rules/game/MatchScreen.h"
#include "views/KVViewController.h"

#include <QPointF>
#include <QPointer>
#include <functional>
#include <memory>

class KVBannerView;
class QAbstractButton;
class KVFrameView;
class KVPegaVaretasView;
class QLabel;
class QPushButton;
class QTimer;
class QAbstractAnimation;
namespace Ui {
class KVGameViewController;
}

// The game screen: the stick field, the clock and score, the start panel, the pause
// button and a banner. Its match rules (MatchRules) are the field's delegate: a
// touch goes from the field to the board to the rules, and the rules tell this
// screen, as their MatchScreen, what to show and play. The screen only listens; it
// never hands a pick on. The pause and end screens tell it what to do next through
// its return flags.
class KVGameViewController : public KVViewController, private MatchScreen {
    Q_OBJECT
public:
    explicit KVGameViewController(QWidget* parent = nullptr);
    ~KVGameViewController() override;

    // Outlets.
    KVPegaVaretasView* pegaVaretasGame() const;
    KVFrameView* frameStart() const;
    QPushButton* btnStart() const;
    QLabel* lblTouchToStart() const;
    QLabel* lblScore() const;
    QLabel* labelScore() const;
    QLabel* lblTime() const;
    QLabel* labelTime() const;
    KVBannerView* bannerView() const;
    QPushButton* btnPause() const;

    // Set by the pause and end screens before they close.
    bool RETURN_TO_MENU() const { return m_returnToMenu; }
    void setRETURN_TO_MENU(bool value) { m_returnToMenu = value; }
    bool RETURN_TO_REFRESH() const { return m_returnToRefresh; }
    void setRETURN_TO_REFRESH(bool value) { m_returnToRefresh = value; }
    bool RETURN_TO_CONTINUE() const { return m_returnToContinue; }
    void setRETURN_TO_CONTINUE(bool value) { m_returnToContinue = value; }

    void btnStartTouched();
    void btnPauseTouched();
    // What an alert over a match does: the match stops at the pause screen.
    void pauseForAlert();
    // The game is closing: a match that has ended (its fade running, or its end
    // screen waiting under the pause screen) gets its record saved now.
    void keepFinishedMatchBeforeQuit();

    // --- The match under the names the game's design gives the game screen -------
    // The rules hold the match; these hand on to them for those who know only the
    // screen (its tests read the clock and score, and raise the floating labels).
    void onTimer() { m_rules->onTimer(); }
    int32_t TEMPO_RESTANTE() const { return m_rules->TEMPO_RESTANTE(); }
    int32_t SCORE() const { return m_rules->SCORE(); }
    int32_t MORE_TIME() const { return m_rules->MORE_TIME(); }
    bool GAMEOVER() const { return m_rules->GAMEOVER(); }
    // Floating labels on the field, at a point in the field's coordinates.
    void showNotification_value_favor(QPointF point, int32_t value, bool favor);
    void showMoreTime(QPointF point);
    // --- end of the match's names ---------------------------------------------------

    // The one-second clock, running from the screen's load until its menu return.
    QTimer* timer() const { return m_timer; }

    // Whether the timer's seconds reach the match. Tests turn this off and move the
    // clock with onTimer() alone, so a slow machine never adds a second; the timer
    // itself still starts and stops as in play.
    static bool timerMovesClock();
    static void setTimerMovesClock(bool moves);

    // Return starts the match from the start panel; Escape pauses it.
    QAbstractButton* defaultControl() const override;
    QAbstractButton* escapeControl() const override;
    QAbstractButton* pauseControl() const override;

protected:
    void viewDidLoad() override;
    void viewDidChangeScale() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void closeToMenu();
    // The header's outline and the pause sign, at the window's factor.
    void sizeHeader();
    // What the match asks of the screen.
    void setTimeText(const QString& text) override;
    void setScoreText(const QString& text) override;
    void hideStartPanel() override;
    Point fieldCenter() const override;
    void fadeOutField(std::function<void()> completion) override;
    void setFieldOpaque() override;
    void showFloatingLabel(Point point, const QString& text, FloatingKind kind) override;
    void shakeStickWithRotation(const Stick& stick, float rotation) override;
    void playStart() override;
    void playVaretas() override;
    void playErro() override;
    void playFim() override;
    void ga_trackEventWith_action(const QString& category, const QString& action) override;
    void ga_trackEventWith_action_label_value(
        const QString& category, const QString& action, const QString& label, std::optional<qint64> value) override;
    void newClassicoWithScore(int32_t score) override;
    void presentViewControllerWithIdentifier(const QString& identifier) override;

    std::unique_ptr<Ui::KVGameViewController> ui;
    std::unique_ptr<MatchRules> m_rules;
    QTimer* m_timer = nullptr;
    bool m_returnToMenu = false;
    bool m_returnToRefresh = false;
    bool m_returnToContinue = false;
    // A screen the match asked for while another screen lay over this one.
    QString m_pendingScreen;
    // The end-of-match fade and what follows it, which runs once even when the
    // screen closes before the fade is over.
    void completeFade();
    QPointer<QAbstractAnimation> m_fade;
    std::function<void()> m_fadeCompletion;
    // Set once the menu return has begun: nothing more opens over this screen.
    bool m_closing = false;
    bool m_menuAfterEnd = false; // Menu was chosen on the pause screen over a finished match
};
