#include "platform/Window.h"

#include "platform/ViewController.h"

#include <QDateTime>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {
constexpr int kFirstFramePatienceMs = 3000;
}

Window::Window(QWidget* parent)
    : QWidget(parent)
{
}

void Window::setRootViewController(ViewController* root)
{
    m_root = root;
    root->setParent(this);
    root->setGeometry(rect());
    root->loadViewIfNeeded();
    root->beginAppearance(false);
    root->show();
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

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_watchingFrames || m_firstFrameShown || !windowHandle())
        return;
    m_watchingFrames = true;
    windowHandle()->installEventFilter(this);
    // A desktop that never exposes the window (minimised at start) still gets a
    // game that runs.
    QTimer::singleShot(kFirstFramePatienceMs, this, [this] { firstFrameOnScreen(); });
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        // The expose paints the window and puts it on screen before the event
        // loop's next pass.
        watched->removeEventFilter(this);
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
    for (auto* child : findChildren<ViewController*>(Qt::FindDirectChildrenOnly))
        child->setGeometry(rect());
}
