#pragma once
#include <QObject>
#include <QTimer>

class QWidget;
class UserDefaults;

namespace platform {

// Remembers where the player left the window: its size and place, and whether it
// was maximised or full screen, kept with the player's settings. At launch the
// window comes back there, on the screen it was on, moved and shrunk onto the
// desktop as it is now (a screen unplugged since, a smaller resolution). A change
// is written a moment after the window settles, so a drag writes once, not per step.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // The settings key the placement is kept under.
    static const QString Key;

    WindowPlacement(QWidget& window, UserDefaults& settings);
    ~WindowPlacement() override;

    // Puts the window where it was last left; false when nothing (usable) was kept.
    bool restore();
    // Writes the window's placement now (at quit, or when a change settles).
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    UserDefaults& m_settings;
    QTimer m_settle;
};

} // namespace platform
