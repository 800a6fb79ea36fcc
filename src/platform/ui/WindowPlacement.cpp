#include "platform/ui/WindowPlacement.h"

#include "platform/system/Log.h"
#include "rules/store/UserDefaults.h"

#include <QEvent>
#include <QWidget>

namespace platform {

const QString WindowPlacement::Key = QStringLiteral("galdrent.Mirrel.WindowPlacement");

namespace {
// Long enough for a drag or a window manager's animation to end.
constexpr int kSettleMs = 500;
} // namespace

WindowPlacement::WindowPlacement(QWidget& window, UserDefaults& settings)
    : m_window(window)
    , m_settings(settings)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &WindowPlacement::save);
    m_window.installEventFilter(this);
}

WindowPlacement::~WindowPlacement()
{
    m_window.removeEventFilter(this);
}

bool WindowPlacement::restore()
{
    // Kept as text: Qt's own description of the geometry (which also holds the
    // screen, the maximised and the full-screen state), in base64.
    const QString kept = m_settings.valueForKey(Key).toString();
    if (kept.isEmpty())
        return false;
    const QByteArray geometry = QByteArray::fromBase64(kept.toLatin1());
    // Qt puts the window back on the screen it was on when that screen is still
    // there, and moves and shrinks it onto the desktop otherwise.
    if (!m_window.restoreGeometry(geometry)) {
        log(lcApp(), QStringLiteral("The window's kept place could not be read; it opens at its usual size"));
        return false;
    }
    return true;
}

void WindowPlacement::save()
{
    m_settle.stop();
    const QString geometry = QString::fromLatin1(m_window.saveGeometry().toBase64());
    if (m_settings.valueForKey(Key).toString() == geometry)
        return;
    m_settings.setValue(Key, geometry);
    // A settings file that cannot be written now keeps the change for its next save.
    m_settings.synchronize();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            // Only what the player sees: a window not yet shown has no place to keep.
            if (m_window.isVisible())
                m_settle.start();
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
