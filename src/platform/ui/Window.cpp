#include "platform/ui/Window.h"

#include "platform/system/Device.h"
#include "platform/ui/KeyboardScope.h"
#include "platform/ui/LiveChildren.h"
#include "platform/ui/ServiceCard.h"
#include "platform/ui/Suspension.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace platform {

namespace {
// Below this the screens' texts no longer fit, whatever the idiom.
constexpr QSize kSmallestWindow(320, 480);
constexpr int kFirstFramePatienceMs = 3000;
} // namespace

Window::Window(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(kSmallestWindow);
    // A shortcut, so F11 works whatever widget of a screen holds the focus.
    auto* fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), this);
    fullScreen->setContext(Qt::WindowShortcut);
    connect(fullScreen, &QShortcut::activated, this, &Window::toggleFullScreen);
    // Ctrl+Q quits as closing the window does, through the same way out.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

Window::~Window()
{
    // Screens made after this window are drawn for the idiom's own screen again.
    Device::setWindowSize({});
    Suspension::shared().setSuspended(false);
}

void Window::setRootViewController(ViewController* root)
{
    m_root = root;
    root->setParent(this);
    root->setGeometry(screenArea());
    root->loadViewIfNeeded();
    root->beginAppearance(false);
    root->show();
    update();
    if (!m_appearsAfterFirstFrame || m_firstFrameShown) {
        root->endAppearance(false);
        return;
    }
    connect(
        this, &Window::firstFrameShown, root, [root] { root->endAppearance(false); }, Qt::SingleShotConnection);
}

ViewController* Window::topViewController() const
{
    ViewController* top = m_root;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

QRect Window::screenArea() const
{
    return Device::screenArea(size());
}

void Window::toggleFullScreen()
{
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

QEvent::Type Window::scaleChangeEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateSuspension();
    if (m_watchingFrames || !windowHandle())
        return;
    // Its exposes tell the first frame, and a window the desktop stops showing
    // (another workspace) without minimising it, which is hidden all the same.
    m_watchingFrames = true;
    windowHandle()->installEventFilter(this);
    // A desktop that never exposes the window (minimised at start) still gets a
    // game that runs.
    QTimer::singleShot(kFirstFramePatienceMs, this, [this] { firstFrameOnScreen(); });
}

void Window::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateSuspension();
}

void Window::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        updateSuspension();
}

void Window::updateSuspension()
{
    // Before its first frame a window is not yet exposed; that is no background.
    const bool unexposed = m_firstFrameShown && windowHandle() && !windowHandle()->isExposed();
    Suspension::shared().setSuspended(!isVisible() || isMinimized() || unexposed);
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        updateSuspension();
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()
        && !m_firstFrameShown) {
        // The expose paints the window and puts it on screen before the event
        // loop's next pass.
        QTimer::singleShot(0, this, [this] { firstFrameOnScreen(); });
    }
    return QWidget::eventFilter(watched, event);
}

void Window::firstFrameOnScreen()
{
    if (m_firstFrameShown)
        return;
    m_firstFrameShown = true;
    if (qEnvironmentVariableIsSet("MIRREL_PRINT_FIRST_FRAME")) {
        // For the launch timer: the wall clock, in milliseconds, at the first frame.
        std::fprintf(stderr, "first frame at %lld ms\n", QDateTime::currentMSecsSinceEpoch());
        std::fflush(stderr);
    }
    emit firstFrameShown();
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect area = screenArea();
    const double before = Device::scale();
    Device::setWindowSize(area.size());
    if (Device::scale() != before) {
        forEachLiveChild<QWidget>(this, [](QWidget* widget) {
            QEvent changed(scaleChangeEvent());
            QCoreApplication::sendEvent(widget, &changed);
        });
    }
    forEachLiveChild<ViewController>(
        this, [area](ViewController* child) { child->setGeometry(area); }, Qt::FindDirectChildrenOnly);
}

bool Window::focusNextPrevChild(bool next)
{
    // The keyboard is with no screen (the window itself has it): Tab goes into the
    // card or the screen on top, never to a covered one.
    if (ServiceCard* card = ServiceCard::openCard(); card && card->isVisible() && card->window() == this)
        return KeyboardScope::moveFocusWithin(card, next);
    if (ViewController* top = topViewController(); top && top->isVisible())
        return KeyboardScope::moveFocusWithin(top, next);
    return QWidget::focusNextPrevChild(next);
}

void Window::keyPressEvent(QKeyEvent* event)
{
    // The keyboard was with no screen: the screen or card on top takes it, and this
    // key with it, as if it had had it all along.
    static bool handingOn = false;
    ViewController* top = topViewController();
    QWidget* focus = QApplication::focusWidget();
    if (!handingOn && top && top->isVisible() && (!focus || focus == this)) {
        top->takeKeyboard();
        if (QWidget* now = QApplication::focusWidget(); now && now != this) {
            handingOn = true;
            QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat());
            QCoreApplication::sendEvent(now, &again);
            handingOn = false;
            if (again.isAccepted()) {
                event->accept();
                return;
            }
        }
    }
    // Reached only when no screen took the key: Esc then means "out of full screen".
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Window::paintEvent(QPaintEvent*)
{
    // The band around the game continues the first screen's background, tiled from
    // the game's own corner so its grain runs on.
    const QRect area = screenArea();
    QPainter painter(this);
    QRegion around(rect());
    around -= area;
    for (const QRect& r : around) {
        if (m_root)
            m_root->drawBackdrop(&painter, r, area.topLeft());
        else
            painter.fillRect(r, QColor(24, 14, 6));
        // Shaded, so the game's own area reads as the lit table and a stick that
        // reaches its edge ends there.
        painter.fillRect(r, QColor(0, 0, 0, 110));
    }
}

} // namespace platform
