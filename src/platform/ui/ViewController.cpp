#include "platform/ui/ViewController.h"

#include <QPainter>

#include "platform/ui/AnimationLengths.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>

namespace platform {

namespace {

// While a screen fades in or out, no new touch reaches any screen: a second click
// on a closing screen would make its choice twice, and one on a screen still fading
// in would act before the screen has appeared.
class TouchesOnHold : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin: return receiver->isWidgetType();
        default: return false;
        }
    }
};

int fadesRunning = 0;
QPointer<TouchesOnHold> touchesOnHold;

void holdTouches()
{
    if (fadesRunning++ > 0 || !qApp)
        return;
    if (!touchesOnHold)
        touchesOnHold = new TouchesOnHold(qApp);
    qApp->installEventFilter(touchesOnHold);
}

void releaseTouches()
{
    if (fadesRunning == 0 || --fadesRunning > 0 || !touchesOnHold)
        return;
    qApp->removeEventFilter(touchesOnHold);
}
} // namespace

bool moveFocusWithin(QWidget* root, bool next)
{
    QList<QWidget*> chain;
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(root) && w->isEnabled())
            chain.append(w);
    }
    if (chain.isEmpty())
        return false;
    const qsizetype at = chain.indexOf(QApplication::focusWidget() ? QApplication::focusWidget() : root->focusWidget());
    const qsizetype count = chain.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

ViewController::ViewController(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
}

ViewController::~ViewController() = default;

void ViewController::drawBackdrop(QPainter* painter, const QRect& area, const QPoint& origin) const
{
    QBrush brush = palette().brush(QPalette::Window);
    if (brush.style() == Qt::TexturePattern)
        brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    painter->fillRect(area, brush);
}

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}

void ViewController::takeKeyboard()
{
    QWidget* focus = window()->focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        return;
    QAbstractButton* control = defaultControl();
    if (control && control->isVisibleTo(this) && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void ViewController::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QAbstractButton* control = nullptr;
    if (plain && event->key() == Qt::Key_Escape) {
        control = escapeControl();
    } else if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        auto* focused = qobject_cast<QAbstractButton*>(window()->focusWidget());
        control = focused && isAncestorOf(focused) ? focused : defaultControl();
    }
    if (!control || !control->isVisibleTo(this) || !control->isEnabled()) {
        // Not a key of this screen: the window may have a use for it.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key works its control once, as one touch does.
    if (!event->isAutoRepeat())
        control->click();
}

bool ViewController::focusNextPrevChild(bool next)
{
    return moveFocusWithin(this, next) || QWidget::focusNextPrevChild(next);
}

void ViewController::runTransition(QWidget* fading, bool in, bool animated, std::function<void()> done)
{
    const int ms = platform::animationLengths().transition;
    if (!animated || ms <= 0) {
        done();
        return;
    }
    // A cross-dissolve: the upper screen fades over the lower one. The other
    // presentation style of the phone (sliding up) reads the same on the desktop.
    auto* effect = new QGraphicsOpacityEffect(fading);
    effect->setOpacity(in ? 0.0 : 1.0);
    fading->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", fading);
    animation->setDuration(ms);
    animation->setStartValue(in ? 0.0 : 1.0);
    animation->setEndValue(in ? 1.0 : 0.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Released when the fade ends, and also when its screen goes away before that.
    holdTouches();
    QObject::connect(animation, &QObject::destroyed, [] { releaseTouches(); });
    QPointer<QWidget> guard(fading);
    QObject::connect(animation, &QPropertyAnimation::finished, fading, [guard, done = std::move(done)] {
        if (guard)
            guard->setGraphicsEffect(nullptr);
        done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ViewController::event(QEvent* event)
{
    if (event->type() == Window::scaleChangeEvent()) {
        viewDidChangeScale();
        return true;
    }
    return QWidget::event(event);
}

void ViewController::presentViewController(ViewController* screen, bool animated, std::function<void()> completion)
{
    if (!screen || m_presented || m_transitioning)
        return;
    QWidget* host = parentWidget() ? parentWidget() : this;
    screen->setParent(host);
    screen->setGeometry(host == this ? rect() : geometry());
    if (!screen->storyboard())
        screen->setStoryboard(m_storyboard);
    screen->m_presenting = this;
    m_presented = screen;
    screen->loadViewIfNeeded();

    viewWillDisappear(animated);
    screen->viewWillAppear(animated);
    screen->show();
    screen->raise();
    m_transitioning = true;
    QPointer<ViewController> self(this);
    QPointer<ViewController> shown(screen);
    runTransition(screen, true, animated, [self, shown, animated, completion = std::move(completion)] {
        if (self) {
            self->m_transitioning = false;
            self->viewDidDisappear(animated);
        }
        if (shown) {
            shown->takeKeyboard();
            shown->viewDidAppear(animated);
        }
        if (completion)
            completion();
    });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    ViewController* closing = m_presented ? m_presented.data() : this;
    ViewController* below = closing->m_presenting;
    if (!below || below->m_transitioning)
        return;
    // A screen that itself presents another closes with it.
    if (closing->m_presented)
        closing->m_presented->deleteLater();

    below->m_transitioning = true;
    closing->viewWillDisappear(animated);
    below->viewWillAppear(animated);
    QPointer<ViewController> lower(below);
    QPointer<ViewController> upper(closing);
    runTransition(closing, false, animated, [lower, upper, animated, completion = std::move(completion)] {
        if (upper) {
            upper->viewDidDisappear(animated);
            upper->hide();
            upper->m_presenting = nullptr;
            upper->deleteLater();
        }
        if (lower) {
            lower->m_transitioning = false;
            lower->m_presented = nullptr;
            lower->takeKeyboard();
            lower->viewDidAppear(animated);
        }
        if (completion)
            completion();
    });
}

} // namespace platform
