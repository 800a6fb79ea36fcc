#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "platform/storage/ReminderStore.h"
#include "platform/ui/Window.h"

namespace platform {

class Application;

// Keys of the launch options: the game was started from a push (the payload) or
// from a local reminder (the reminder's fields).
inline const QString LaunchOptionsRemoteNotificationKey = QStringLiteral("remoteNotification");
inline const QString LaunchOptionsLocalNotificationKey = QStringLiteral("localNotification");

// Kinds of notification the player may allow; combined as bits.
enum NotificationType : int {
    NotificationTypeNone = 0,
    NotificationTypeBadge = 1,
    NotificationTypeSound = 2,
    NotificationTypeAlert = 4,
};

// What the game answers to the application's events. Every handler runs on the
// main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void setWindow(Window* window) = 0;
    virtual bool application_didFinishLaunchingWithOptions(Application& application, const QVariantMap& launchOptions)
        = 0;
    virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(Application&, const QByteArray&) { }
    virtual void application_didReceiveRemoteNotification(Application&, const QVariantMap&) { }
    virtual void applicationDidBecomeActive(Application&) { }
    virtual void applicationWillResignActive(Application&) { }
    virtual void applicationDidEnterBackground(Application&) { }
    virtual void applicationWillEnterForeground(Application&) { }
    virtual void applicationWillTerminate(Application&) { }
};

// The running game as the desktop sees it: launch options, the window, the icon
// badge (shown in the window title), notification settings, local reminders,
// push registration and opening web addresses. One instance is current at a time;
// making a new one stands for a new launch (it reloads what the data folder keeps).
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(QVariantMap launchOptions = {}, QObject* parent = nullptr);
    ~Application() override;

    // The current instance, or nullptr before one is made.
    static Application* sharedApplication();

    QVariantMap launchOptions() const { return m_launchOptions; }

    ApplicationDelegate* delegate() const { return m_delegate; }
    void setDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }

    Window* window() const { return m_window; }
    void setWindow(Window* window);

    // Lifecycle, told to the delegate. Launching happens once; becoming active
    // and the rest follow the window's state.
    bool finishLaunching();
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    // Runs when the Qt application is about to quit, however the quit came.
    void terminate();
    bool isActive() const { return m_active; }

    // The desktop has no status bar; kept only so the game can ask.
    void setStatusBarHidden(bool hidden);
    bool isStatusBarHidden() const { return m_statusBarHidden; }

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number);

    // Only http and https addresses open, in the desktop's browser.
    bool canOpenURL(const QUrl& url) const;
    bool openURL(const QUrl& url);
    // Tests replace the browser; an empty opener restores it.
    static void setUrlOpener(std::function<bool(const QUrl&)> opener);

    // Notification settings. The player's answer to a request arrives after the
    // launch that asked (as with the phone's permission dialog), so the launch that
    // asks first still has no settings.
    bool respondsToUserNotificationSettings() const { return !s_legacyNotifications; }
    void registerUserNotificationSettings(int types);
    std::optional<int> currentUserNotificationSettings() const;
    // Older systems: no settings interface, registration by types alone.
    static void setLegacyNotificationInterface(bool legacy) { s_legacyNotifications = legacy; }

    // Push registration: the device token reaches the delegate on the main thread
    // once the event loop runs.
    void registerForRemoteNotifications();
    void registerForRemoteNotificationTypes(int types);

    // Local reminders, kept in the data folder across launches.
    void scheduleLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();
    QList<LocalNotification> scheduledLocalNotifications() const { return m_reminders.scheduled; }

    // A push that reached the running game.
    void deliverRemoteNotification(const QVariantMap& payload);

signals:
    void badgeChanged(int number);

private:
    void loadNotificationState();
    void updateTitle();
    void sendDeviceToken();

    QVariantMap m_launchOptions;
    ApplicationDelegate* m_delegate = nullptr;
    QPointer<Window> m_window;
    bool m_launched = false;
    bool m_active = false;
    bool m_background = false;
    bool m_statusBarHidden = false;
    int m_badge = 0;
    ReminderState m_reminders;
    static inline bool s_legacyNotifications = false;
};

} // namespace platform
