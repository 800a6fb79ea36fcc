/*
 * Models the game's lifecycle and notification services on the desktop and forwards each event to
 * an optional delegate. The constructor makes the instance current, loads the saved reminder state
 * and wires two sources: Qt's aboutToQuit to terminate(), and Suspension's changes to background
 * and foreground. The flags m_active and m_background keep delegate calls from repeating.
 * becomeActive leaves the background first, and enterBackground resigns first. Notification
 * requests and reminders are recorded as service calls and saved through the reminder store; the
 * device token reaches the delegate later.
 */
#include "platform/ui/Application.h"

#include "platform/storage/DeviceToken.h"
#include "platform/system/ServiceCalls.h"
#include "platform/system/WebAddress.h"
#include "platform/ui/Suspension.h"

#include <QCoreApplication>
#include <QTimer>

namespace platform {
namespace {

// Set by each constructor, so the newest instance is current; cleared only by the destructor of
// that same instance.
Application* current = nullptr;

std::function<bool(const QUrl&)>& urlOpener()
{
    // A function-local static that stays empty until setUrlOpener; while it is empty, openURL uses
    // the platform opener.
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

} // namespace

Application::Application(QVariantMap launchOptions, QObject* parent)
    : QObject(parent)
    , m_launchOptions(std::move(launchOptions))
{
    current = this;
    loadNotificationState();
    // The one way out for a window close, a quit and a signal alike.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Application::terminate);
    // The window minimised or hidden is the game sent to the background; shown
    // again, it comes to the foreground, and becomes active when it has the focus.
    connect(&Suspension::shared(), &Suspension::suspendedChanged, this, [this](bool suspended) {
        // Being unsuspended while not in the background does nothing. With the window focused,
        // becomeActive clears the background flag and tells foreground and then active; otherwise
        // only foreground is told.
        if (suspended) {
            enterBackground();
        } else if (m_background) {
            if (m_window && m_window->isActiveWindow()) {
                becomeActive();
            } else {
                m_background = false;
                enterForeground();
            }
        }
    });
}

Application::~Application()
{
    if (current == this)
        current = nullptr;
}

Application* Application::sharedApplication()
{
    return current;
}

void Application::setWindow(Window* window)
{
    m_window = window;
    if (m_delegate)
        m_delegate->setWindow(window);
    updateTitle();
}

bool Application::finishLaunching()
{
    // m_launched is set before the delegate call, so a repeated or reentrant call returns true
    // without telling the delegate again; with no delegate nothing is marked launched, so a later
    // call can still launch.
    if (m_launched || !m_delegate)
        return true;
    m_launched = true;
    return m_delegate->application_didFinishLaunchingWithOptions(*this, m_launchOptions);
}

void Application::becomeActive()
{
    // enterForeground does not clear m_background itself; each caller clears it before calling.
    if (m_background) {
        m_background = false;
        enterForeground();
    }
    if (m_active)
        return;
    m_active = true;
    if (m_delegate)
        m_delegate->applicationDidBecomeActive(*this);
}

void Application::resignActive()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_delegate)
        m_delegate->applicationWillResignActive(*this);
}

void Application::enterBackground()
{
    // Resigning comes first, so an active game's delegate hears will-resign before
    // did-enter-background.
    resignActive();
    if (m_background)
        return;
    m_background = true;
    if (m_delegate)
        m_delegate->applicationDidEnterBackground(*this);
}

void Application::enterForeground()
{
    if (m_delegate)
        m_delegate->applicationWillEnterForeground(*this);
}

void Application::terminate()
{
    if (m_delegate)
        m_delegate->applicationWillTerminate(*this);
}

void Application::setStatusBarHidden(bool hidden)
{
    recordServiceCall(QStringLiteral("app:setStatusBarHidden:%1").arg(hidden ? 1 : 0));
    m_statusBarHidden = hidden;
}

void Application::setApplicationIconBadgeNumber(int number)
{
    // Negative numbers become 0: -3 shows the plain name in the title, 5 shows "Name (5)". The
    // signal is sent even when the number is unchanged.
    m_badge = qMax(0, number);
    updateTitle();
    emit badgeChanged(m_badge);
}

void Application::updateTitle()
{
    if (!m_window)
        return;
    // The game names itself (QCoreApplication's application name) before it runs.
    const QString name = QCoreApplication::applicationName();
    m_window->setWindowTitle(m_badge > 0 ? QStringLiteral("%1 (%2)").arg(name).arg(m_badge) : name);
}

bool Application::canOpenURL(const QUrl& url) const
{
    return platform::canOpenURL(url);
}

bool Application::openURL(const QUrl& url)
{
    // The address check runs before the test opener too, so a replaced opener sees only addresses
    // the platform would open.
    if (!canOpenURL(url))
        return false;
    if (urlOpener())
        return urlOpener()(url);
    return platform::openURL(url);
}

void Application::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

void Application::registerUserNotificationSettings(int types)
{
    recordServiceCall(QStringLiteral("app:registerUserNotificationSettings:%1").arg(types));
    // Saved only when the asked types change; allowedTypes is left alone, so the settings stay
    // empty until a later launch's loadNotificationState.
    if (!m_reminders.askedTypes || *m_reminders.askedTypes != types) {
        m_reminders.askedTypes = types;
        saveReminderState(m_reminders);
    }
}

std::optional<int> Application::currentUserNotificationSettings() const
{
    return m_reminders.allowedTypes;
}

void Application::registerForRemoteNotifications()
{
    recordServiceCall(QStringLiteral("app:registerForRemoteNotifications"));
    sendDeviceToken();
}

void Application::registerForRemoteNotificationTypes(int types)
{
    recordServiceCall(QStringLiteral("app:registerForRemoteNotificationTypes:%1").arg(types));
    sendDeviceToken();
}

void Application::sendDeviceToken()
{
    // Posted to the event loop with this as context: the delegate hears after the register call
    // has returned, not at all if the instance is destroyed first, and the delegate told is
    // whichever is set by then.
    QTimer::singleShot(0, this, [this] {
        if (m_delegate)
            m_delegate->application_didRegisterForRemoteNotificationsWithDeviceToken(*this, deviceToken());
    });
}

void Application::scheduleLocalNotification(const LocalNotification& notification)
{
    recordServiceCall(QStringLiteral("app:scheduleLocalNotification"));
    m_reminders.scheduled.append(notification);
    saveReminderState(m_reminders);
}

void Application::cancelAllLocalNotifications()
{
    recordServiceCall(QStringLiteral("app:cancelAllLocalNotifications"));
    m_reminders.scheduled.clear();
    saveReminderState(m_reminders);
}

void Application::deliverRemoteNotification(const QVariantMap& payload)
{
    if (m_delegate)
        m_delegate->application_didReceiveRemoteNotification(*this, payload);
}

void Application::loadNotificationState()
{
    m_reminders = loadReminderState();
    // The desktop asks nobody: what an earlier launch asked for is allowed from
    // this launch on.
    if (m_reminders.askedTypes && !m_reminders.allowedTypes) {
        // Example: an earlier launch asked for 7 (badge, sound, alert) and nothing was allowed
        // yet; this launch allows 7 and saves it.
        m_reminders.allowedTypes = m_reminders.askedTypes;
        saveReminderState(m_reminders);
    }
}

} // namespace platform
