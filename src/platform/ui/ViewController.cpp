#include "platform/ui/ViewController.h"

#include <QPainter>

#include "platform/ui/AnimationLengths.h"
#include "platform/ui/KeyboardScope.h"
#include "platform/ui/ServiceCard.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>

#include <utility>

namespace platform {

namespace {

// While a screen fades in or out, no new touch and no key reaches any screen: a
// second click or Return on a closing screen would make its choice twice (and build
// a screen that is never shown), and one on a screen still fading in would act
// before the screen has appeared.
class TouchesOnHold : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::KeyPress: return receiver->isWidgetType();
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
    // A card open over this screen (or over the whole window) keeps the keyboard.
    if (ServiceCard* card = ServiceCard::openCard(); card && card->isVisible() && card->window() == window()) {
        card->takeKeyboard();
        return;
    }
    QWidget* focus = window()->focusWidget();
    // Kept where it is, unless it is on a control going out of sight (a closing card's).
    if (focus && (focus == this || (isAncestorOf(focus) && focus->isVisibleTo(this))) && focus->isEnabled())
        return;
    QAbstractButton* control = defaultControl();
    if (KeyboardScope::canWork(this, control))
        control->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void ViewController::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_P || event->key() == Qt::Key_Pause)) {
        if (QAbstractButton* pause = pauseControl(); KeyboardScope::canWork(this, pause)) {
            event->accept();
            if (!event->isAutoRepeat())
                pause->click();
            return;
        }
    }
    QAbstractButton* escape = escapeControl();
    const std::function<void()> pressEscape
        = KeyboardScope::canWork(this, escape) ? std::function<void()>([escape] { escape->click(); }) : nullptr;
    // Not a key of this screen: the window may have a use for it.
    if (!KeyboardScope::answerKey(this, event, defaultControl(), pressEscape, false))
        QWidget::keyPressEvent(event);
}

bool ViewController::focusNextPrevChild(bool next)
{
    return KeyboardScope::moveFocusWithin(this, next) || QWidget::focusNextPrevChild(next);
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
    // A card laid over the whole window stays over every screen.
    if (ServiceCard* card = ServiceCard::openCard(); card && card->parentWidget() == host)
        card->raise();
    m_transitioning = true;
    QPointer<ViewController> self(this);
    QPointer<ViewController> shown(screen);
    runTransition(screen, true, animated, [self, shown, animated, completion = std::move(completion)] {
        // The keyboard goes over first, so Qt does not hand it on by itself from the
        // screen going out of sight.
        if (shown)
            shown->takeKeyboard();
        if (self) {
            self->m_transitioning = false;
            // Covered whole now: out of sight, out of Tab's reach and out of a
            // screen reader's tree, until the screen over it closes.
            if (shown && shown->parentWidget() != self && self->m_presented == shown) {
                self->m_hiddenUnder = true;
                self->hide();
            }
            self->viewDidDisappear(animated);
        }
        if (shown)
            shown->viewDidAppear(animated);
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
    // The screen beneath shows again as the closing one fades off it.
    if (std::exchange(below->m_hiddenUnder, false))
        below->show();
    QPointer<ViewController> lower(below);
    QPointer<ViewController> upper(closing);
    runTransition(closing, false, animated, [lower, upper, animated, completion = std::move(completion)] {
        if (lower)
            lower->takeKeyboard();
        if (upper) {
            upper->viewDidDisappear(animated);
            upper->hide();
            upper->m_presenting = nullptr;
            upper->deleteLater();
        }
        if (lower) {
            lower->m_transitioning = false;
            lower->m_presented = nullptr;
            lower->viewDidAppear(animated);
        }
        if (completion)
            completion();
    });
}

} // namespace platform
