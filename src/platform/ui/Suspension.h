#pragma once
#include <QObject>

class QAbstractAnimation;
class QTimer;

namespace platform {

// A phone suspends a game sent to the background: its timers stop firing and its
// animations stand still until it comes back, without the game being told to
// pause anything. The desktop's background is the game's window minimised or
// otherwise hidden (another workspace, hidden by the desktop); a window merely
// behind another has only stopped being active, and runs on as a phone game that
// resigns active does. The window says when it is hidden; the application tells
// its delegate that it entered the background.
class Suspension : public QObject {
    Q_OBJECT
public:
    static Suspension& shared();

    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended);

signals:
    void suspendedChanged(bool suspended);

private:
    bool m_suspended = false;
};

// `timer` stops while the game is suspended. Back from the background it fires
// at once if a timeout fell due while away (once, however long it was away), else
// when the timeout was due, and then at its interval again: a repeating timer on
// the phone after a suspension. A timer stopped before the suspension stays so.
void holdWhileSuspended(QTimer* timer);
// `animation` stands still while the game is suspended and runs on from there.
void holdWhileSuspended(QAbstractAnimation* animation);

} // namespace platform
