#include "views/FocusRing.h"

#include "platform/system/Device.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kRingPixels = 4;

int ringWidth()
{
    return std::max(3, platform::Device::scaled(kRingPixels));
}

// Hears every focus change and touch of the application and keeps the one ring.
class RingKeeper : public QObject {
public:
    using QObject::QObject;
    QPointer<FocusRing> ring;
    bool tabbing = false; // the last key pressed was Tab or Shift+Tab

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            tabbing = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            break;
        }
        case QEvent::FocusIn:
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                // Qt also says "Tab" when it moves the focus on from a control that
                // was hidden (the start panel's Start as a match begins): only the
                // player's own Tab shows the ring.
                if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && tabbing)
                    follow(widget);
                else if (reason != Qt::ActiveWindowFocusReason && (!ring || ring->target() != widget))
                    follow(nullptr);
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            tabbing = false;
            follow(nullptr);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The control, or a box or screen it lies in, moved.
            if (ring && ring->target() && watched->isWidgetType()
                && (watched == ring->target() || static_cast<QWidget*>(watched)->isAncestorOf(ring->target())))
                ring->place();
            break;
        case QEvent::Hide:
            if (ring && watched == ring->target())
                follow(nullptr);
            break;
        default: break;
        }
        return false;
    }

    void follow(QWidget* target)
    {
        if (ring && ring->target() == target)
            return;
        // Put away later: the ring may be one of the widgets Qt is going through
        // right now (a window closing hides all of them).
        if (ring) {
            ring->hide();
            ring->deleteLater();
        }
        ring = nullptr;
        if (target && !target->isWindow())
            ring = new FocusRing(target);
    }
};

QPointer<RingKeeper>& keeper()
{
    static QPointer<RingKeeper> k;
    return k;
}

} // namespace

void FocusRing::install()
{
    if (keeper() || !qApp)
        return;
    keeper() = new RingKeeper(qApp);
    qApp->installEventFilter(keeper());
}

FocusRing* FocusRing::shown()
{
    return keeper() && keeper()->ring && keeper()->ring->isVisible() ? keeper()->ring.data() : nullptr;
}

FocusRing::FocusRing(QWidget* target)
    : QWidget(target->window())
    , m_target(target)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The ring lies on the window, above every box the control is in, so none cuts it.
    place();
    show();
    raise();
}

void FocusRing::place()
{
    if (!m_target)
        return;
    const int m = ringWidth() + 2;
    const QRect shown(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
    setGeometry(shown.adjusted(-m, -m, m, m));
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal width = ringWidth();
    const QRectF ring = QRectF(rect()).adjusted(width, width, -width, -width);
    // Gold on a dark rim reads on the pale boards and on the dark wood alike.
    p.setPen(QPen(QColor(44, 22, 6, 200), width + 2));
    p.drawRoundedRect(ring, 10, 10);
    p.setPen(QPen(QColor(255, 214, 90), width));
    p.drawRoundedRect(ring, 10, 10);
}
