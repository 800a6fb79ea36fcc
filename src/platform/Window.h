#pragma once
#include <QWidget>

class ViewController;

// The game's one window. Every screen fills it; presented screens stack above
// the first one in the order they were presented.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);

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

signals:
    // The window's first frame is on screen.
    void firstFrameShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void firstFrameOnScreen();

    ViewController* m_root = nullptr;
    bool m_appearsAfterFirstFrame = false;
    bool m_firstFrameShown = false;
    bool m_watchingFrames = false;
};
