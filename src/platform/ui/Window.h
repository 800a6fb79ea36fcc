#pragma once
#include <QEvent>
#include <QWidget>

namespace platform {

class ViewController;

// The game's one window. Every screen fills the same area of it: the idiom's
// screen at the largest factor that fits, centred; around it the window shows the
// first screen's background, so a wide or tall window frames the game instead of
// stretching it. The window can be resized, maximised and put full screen (F11
// toggles it; Esc leaves it when the screen has no use for the key).
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    ViewController* rootViewController() const { return m_root; }
    // Shows `root` as the first screen and runs its appearance. When the window is
    // to wait for its first frame and has not shown one yet, the appearance ends
    // (the screen's viewDidAppear) once the first frame is on screen.
    void setRootViewController(ViewController* root);

    // The first screen's work on appearing (music, records) starts after the
    // window's first frame, so the window shows as early as it can. Set before
    // setRootViewController.
    void setAppearsAfterFirstFrame(bool wait) { m_appearsAfterFirstFrame = wait; }
    bool hasShownFirstFrame() const { return m_firstFrameShown; }

    // The screen on top: the last one presented and not yet dismissed.
    ViewController* topViewController() const;

    // Where the screens lie in the window.
    QRect screenArea() const;

    void toggleFullScreen();

    // Sent to every widget in the window, parents first, when the factor the
    // screens are drawn at has changed; the screens then fit their sizes to it.
    static QEvent::Type scaleChangeEvent();

signals:
    // The window's first frame is on screen.
    void firstFrameShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void firstFrameOnScreen();
    // Minimised or hidden, the game is in the background and suspended.
    void updateSuspension();

    ViewController* m_root = nullptr;
    bool m_appearsAfterFirstFrame = false;
    bool m_firstFrameShown = false;
    bool m_watchingFrames = false;
};

} // namespace platform
