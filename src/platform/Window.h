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
    // Shows `root` as the first screen and runs its appearance.
    void setRootViewController(ViewController* root);

    // The screen on top: the last one presented and not yet dismissed.
    ViewController* topViewController() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ViewController* m_root = nullptr;
};
