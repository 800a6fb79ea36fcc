#pragma once
#include <QEvent>
#include <QWidget>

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
    // Shows `root` as the first screen and runs its appearance.
    void setRootViewController(ViewController* root);

    // The screen on top: the last one presented and not yet dismissed.
    ViewController* topViewController() const;

    // Where the screens lie in the window.
    QRect screenArea() const;

    void toggleFullScreen();

    // Sent to every widget in the window, parents first, when the factor the
    // screens are drawn at has changed; the screens then fit their sizes to it.
    static QEvent::Type scaleChangeEvent();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ViewController* m_root = nullptr;
};
