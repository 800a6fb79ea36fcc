#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QPainter;
class QPropertyAnimation;

namespace platform {

class Storyboard;

// A screen of the game: a widget that fills the window, with the phone's view
// lifecycle (loaded once, about to appear, appeared) and modal presentation. A
// presented screen lies over its presenter, which stays alive below it, and closes
// by dismissing itself; the presenter then comes back into view. A covered screen
// is hidden once the one over it has come in: no Tab, no reader of the screen and
// no stray key reaches what the player cannot see.
class ViewController : public QWidget {
    Q_OBJECT
public:
    enum class TransitionStyle { CoverVertical, CrossDissolve };

    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // Runs viewDidLoad once; the storyboard calls it right after making the screen.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    Storyboard* storyboard() const { return m_storyboard; }
    void setStoryboard(Storyboard* storyboard) { m_storyboard = storyboard; }

    ViewController* presentingViewController() const { return m_presenting; }
    ViewController* presentedViewController() const { return m_presented; }

    TransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(TransitionStyle style) { m_transitionStyle = style; }

    // Shows `screen` over this one. The screen's lifecycle runs (load, will appear,
    // did appear); completion runs once the transition has ended.
    void presentViewController(ViewController* screen, bool animated, std::function<void()> completion = {});

    // Closes the screen presented by this one, or, when none is, this screen itself.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});

protected:
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool /*animated*/) { }
    virtual void viewDidAppear(bool /*animated*/) { }
    virtual void viewWillDisappear(bool /*animated*/) { }
    virtual void viewDidDisappear(bool /*animated*/) { }
    // The window now draws the screens at another factor (Device::scale()): a
    // screen that sized things for the old one sizes them again.
    virtual void viewDidChangeScale() { }
    bool event(QEvent* event) override;

public:
    virtual void didReceiveMemoryWarning() { }

    // The lifecycle, callable by the window that shows the first screen.
    void beginAppearance(bool animated) { viewWillAppear(animated); }
    void endAppearance(bool animated)
    {
        takeKeyboard();
        viewDidAppear(animated);
    }

    // The keys of a desktop: what Return or Enter works when no button has the
    // keyboard, and what Escape stands for (a close, Cancel or Back control). The key
    // clicks that very control, so it does exactly what a touch on it does.
    virtual QAbstractButton* defaultControl() const { return nullptr; }
    virtual QAbstractButton* escapeControl() const { return nullptr; }
    // What P and the Pause key press, as a desktop game's players expect: pause and resume.
    virtual QAbstractButton* pauseControl() const { return nullptr; }

    // The screen on top has the keyboard: a card open over it, else the control
    // that had it, else its default control, else the screen itself.
    void takeKeyboard();

    // Paints the screen's background over `area` (the painter's pixels), as if the
    // screen's top left corner lay at `origin`: the window continues the first
    // screen's background around the game with it. The palette's window brush
    // unless the screen draws its own.
    virtual void drawBackdrop(QPainter* painter, const QRect& area, const QPoint& origin) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void runTransition(QWidget* fading, bool in, bool animated, std::function<void()> done);

    Storyboard* m_storyboard = nullptr;
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presented;
    TransitionStyle m_transitionStyle = TransitionStyle::CoverVertical;
    bool m_loaded = false;
    bool m_transitioning = false;
    bool m_hiddenUnder = false; // hidden by the screen presented over it
};

} // namespace platform
