/*
 * Runs the game's desktop process and stands in for the phone's application object. runApplication
 * parses the command line and either forwards a push payload to a game that is already running or
 * builds the launch options. It then creates one Application, its Window and a PushChannel, and
 * enters Qt's event loop. Application passes each lifecycle change (launch, active, inactive,
 * background, quit) to its delegate, shows the badge in the window title, and keeps notification
 * permissions and scheduled reminders in a JSON file in the data folder. A module-level pointer
 * makes the latest Application reachable through sharedApplication(), and a socket pair turns quit
 * signals into an ordinary quit.
 */
#include "platform/Application.h"

#include "platform/AnalyticsClient.h"
#include "platform/CloudBackend.h"
#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/Device.h"
#include "platform/Localized.h"
#include "platform/JsonLines.h"
#include "platform/Log.h"
#include "platform/PushChannel.h"
#include "platform/ServiceCalls.h"
#include "platform/Storyboard.h"
#include "platform/WebAddress.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimeZone>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Set by each constructor and cleared only by the destructor of that same object, so
// sharedApplication() returns null outside an Application's lifetime.
Application* current = nullptr;

// A function-local static, so the opener exists on first use whatever the static initialisation
// order. It is shared by every Application, and while it is empty openURL falls back to
// platform::openURL.
std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

QString notificationsFile() { return dataPath(QStringLiteral("notifications.json")); }

// fireDate is stored in UTC with milliseconds, so fromJson reads back the same instant whatever
// the local zone; the badge number goes under the shorter key "badge".
QJsonObject toJson(const LocalNotification& n)
{
    return QJsonObject{
        {QStringLiteral("fireDate"), n.fireDate.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("timeZone"), n.timeZone},
        {QStringLiteral("alertBody"), n.alertBody},
        {QStringLiteral("alertAction"), n.alertAction},
        {QStringLiteral("soundName"), n.soundName},
        {QStringLiteral("badge"), n.applicationIconBadgeNumber},
        {QStringLiteral("repeats"), n.repeats},
    };
}

LocalNotification fromJson(const QJsonObject& o)
{
    // Keys missing from the object leave empty strings, 0 and false, and a missing or malformed
    // fireDate gives an invalid QDateTime.
    LocalNotification n;
    n.fireDate = QDateTime::fromString(o.value(QStringLiteral("fireDate")).toString(), Qt::ISODateWithMs);
    n.timeZone = o.value(QStringLiteral("timeZone")).toString();
    n.alertBody = o.value(QStringLiteral("alertBody")).toString();
    n.alertAction = o.value(QStringLiteral("alertAction")).toString();
    n.soundName = o.value(QStringLiteral("soundName")).toString();
    n.applicationIconBadgeNumber = o.value(QStringLiteral("badge")).toInt();
    n.repeats = o.value(QStringLiteral("repeats")).toBool();
    return n;
}

// One token per installation, made on first use and kept private to the player.
QByteArray deviceToken()
{
    // The file holds the token as hex, so 32 bytes take 64 characters; a file that cannot be
    // opened or does not decode to exactly 32 bytes gets a new token written over it.
    const QString path = dataPath(QStringLiteral("device-token"));
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray token = QByteArray::fromHex(in.read(64));
        if (token.size() == 32)
            return token;
    }
    QByteArray token(32, Qt::Uninitialized);
    // The 32 bytes are filled as 8 quint32 values from the system generator, and the hex form is
    // written with owner-only permissions.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()), token.size() / 4);
    writeFileAtomically(path, token.toHex(), lcPush(), QStringLiteral("Device token"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return token;
}

} // namespace

Application::Application(QVariantMap launchOptions, QObject* parent)
    : QObject(parent)
    , m_launchOptions(std::move(launchOptions))
{
    // Saved permissions and reminders are read at construction, so
    // currentUserNotificationSettings() already answers when the delegate's launch runs.
    current = this;
    loadNotificationState();
    // The one way out for a window close, a quit and a signal alike.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Application::terminate);
}

Application::~Application()
{
    // Only the object that is still current clears the pointer, so destroying an older Application
    // leaves a newer one reachable.
    if (current == this)
        current = nullptr;
}

Application* Application::sharedApplication() { return current; }

// The delegate receives the window too, and the title is refreshed at once, so a badge set before
// the window existed shows now.
void Application::setWindow(Window* window)
{
    m_window = window;
    if (m_delegate)
        m_delegate->setWindow(window);
    updateTitle();
}

// Runs the delegate's launch at most once: m_launched is set before the call, so a second call,
// even one made from inside the delegate, just returns true. Without a delegate it returns true
// and stays unlaunched, so a later call with a delegate still launches.
bool Application::finishLaunching()
{
    if (m_launched || !m_delegate)
        return true;
    m_launched = true;
    return m_delegate->application_didFinishLaunchingWithOptions(*this, m_launchOptions);
}

// Coming back from the background first tells the delegate it will enter the foreground and only
// then that it became active. Repeated calls while active do nothing.
void Application::becomeActive()
{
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

// Resigning first keeps the order inactive-then-background, and the two flags make repeated calls
// silent.
void Application::enterBackground()
{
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

// Connected to aboutToQuit in the constructor, so every quit path reaches it; it has no guard, so
// each call reaches the delegate again.
void Application::terminate()
{
    if (m_delegate)
        m_delegate->applicationWillTerminate(*this);
}

// The call is recorded and the flag kept; this method changes no window itself.
void Application::setStatusBarHidden(bool hidden)
{
    recordServiceCall(QStringLiteral("app:setStatusBarHidden:%1").arg(hidden ? 1 : 0));
    m_statusBarHidden = hidden;
}

void Application::setApplicationIconBadgeNumber(int number)
{
    // Negative numbers clamp to zero, e.g. -3 becomes 0 and the title loses its count;
    // badgeChanged is emitted even when the value did not change.
    m_badge = qMax(0, number);
    updateTitle();
    emit badgeChanged(m_badge);
}

void Application::updateTitle()
{
    if (!m_window)
        return;
    // A badge of 4 appends " (4)" to the name; 0 leaves the bare name.
    m_window->setWindowTitle(m_badge > 0 ? QStringLiteral("Mirrel (%1)").arg(m_badge) : QStringLiteral("Mirrel"));
}

bool Application::canOpenURL(const QUrl& url) const
{
    return platform::canOpenURL(url);
}

// The canOpenURL check applies to a custom opener too, so an opener only ever sees addresses the
// platform accepts.
bool Application::openURL(const QUrl& url)
{
    if (!canOpenURL(url))
        return false;
    if (urlOpener())
        return urlOpener()(url);
    return platform::openURL(url);
}

// Process-wide, not per Application; passing an empty function restores platform::openURL.
void Application::setUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener() = std::move(opener); }

// Stored and saved only when the asked types change, so asking again with the same value writes no
// file. The types become allowed only in loadNotificationState on a later launch, so
// currentUserNotificationSettings() does not change during this run.
void Application::registerUserNotificationSettings(int types)
{
    recordServiceCall(QStringLiteral("app:registerUserNotificationSettings:%1").arg(types));
    if (!m_askedTypes || *m_askedTypes != types) {
        m_askedTypes = types;
        saveNotificationState();
    }
}

// Empty until a launch finds asked types saved by an earlier one.
std::optional<int> Application::currentUserNotificationSettings() const { return m_allowedTypes; }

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

// Deferred by a zero-delay timer, so the delegate hears of the token only after the register call
// has returned. Tying the timer to this drops the callback if the Application is destroyed first.
// Every call delivers the same per-installation token.
void Application::sendDeviceToken()
{
    QTimer::singleShot(0, this, [this] {
        if (m_delegate)
            m_delegate->application_didRegisterForRemoteNotificationsWithDeviceToken(*this, deviceToken());
    });
}

// Duplicates are kept: each call adds another entry and rewrites the whole file.
void Application::scheduleLocalNotification(const LocalNotification& notification)
{
    recordServiceCall(QStringLiteral("app:scheduleLocalNotification"));
    m_scheduled.append(notification);
    saveNotificationState();
}

// The empty list is saved at once, so cancelled reminders do not come back on the next launch.
void Application::cancelAllLocalNotifications()
{
    recordServiceCall(QStringLiteral("app:cancelAllLocalNotifications"));
    m_scheduled.clear();
    saveNotificationState();
}

// Connected to PushChannel::pushReceived in runApplication; without a delegate the payload is
// dropped.
void Application::deliverRemoteNotification(const QVariantMap& payload)
{
    if (m_delegate)
        m_delegate->application_didReceiveRemoteNotification(*this, payload);
}

void Application::loadNotificationState()
{
    // When no object is read, every setting stays unset and the list stays empty.
    const std::optional<QJsonObject> read = readJsonFile(notificationsFile(), lcReminders(), QStringLiteral("Reminders"));
    if (!read)
        return;
    const QJsonObject& o = *read;
    if (o.contains(QStringLiteral("askedTypes")))
        m_askedTypes = o.value(QStringLiteral("askedTypes")).toInt();
    if (o.contains(QStringLiteral("allowedTypes")))
        m_allowedTypes = o.value(QStringLiteral("allowedTypes")).toInt();
    // Entries are appended to whatever the list holds, and an entry that is not an object becomes
    // a notification with default fields.
    for (const QJsonValue& v : o.value(QStringLiteral("scheduled")).toArray())
        m_scheduled.append(fromJson(v.toObject()));
    // The desktop asks nobody: what an earlier launch asked for is allowed from
    // this launch on.
    if (m_askedTypes && !m_allowedTypes) {
        // Saved straight away, so the file now holds the allowed types and later launches read
        // them instead of copying them again.
        m_allowedTypes = m_askedTypes;
        saveNotificationState();
    }
}

// Rewrites the whole state each time. Unset optionals are left out, so loading leaves them unset,
// and the reminder list is always written, even when empty.
void Application::saveNotificationState() const
{
    QJsonObject o;
    if (m_askedTypes)
        o.insert(QStringLiteral("askedTypes"), *m_askedTypes);
    if (m_allowedTypes)
        o.insert(QStringLiteral("allowedTypes"), *m_allowedTypes);
    QJsonArray scheduled;
    for (const LocalNotification& n : m_scheduled)
        scheduled.append(toJson(n));
    o.insert(QStringLiteral("scheduled"), scheduled);
    writeJsonFile(notificationsFile(), o, lcReminders(), QStringLiteral("Reminders"));
}

// --- The whole run ----------------------------------------------------------------

CommandLine parseCommandLine(const QStringList& arguments)
{
    // Scanning starts at 1 to skip the program name. A later error overwrites an earlier one, so
    // only the last bad argument is reported, and phone stays false (tablet) unless asked for.
    CommandLine c;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // A trailing --idiom or --push with no value does not match here and falls through to the
        // unknown-argument error.
        if (a == QLatin1String("--idiom") && i + 1 < arguments.size()) {
            const QString v = arguments.at(++i);
            if (v == QLatin1String("phone"))
                c.phone = true;
            else if (v != QLatin1String("tablet"))
                c.error = QStringLiteral("--idiom takes phone or tablet");
        } else if (a.startsWith(QLatin1String("--idiom="))) {
            // mid(8) skips "--idiom=", so "--idiom=phone" gives "phone".
            c.phone = a.mid(8) == QLatin1String("phone");
            if (!c.phone && a.mid(8) != QLatin1String("tablet"))
                c.error = QStringLiteral("--idiom takes phone or tablet");
        } else if (a == QLatin1String("--push") && i + 1 < arguments.size()) {
            c.pushFile = arguments.at(++i);
        } else if (a == QLatin1String("--reminder")) {
            c.fromReminder = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.help = true;
        } else {
            c.error = QStringLiteral("unknown argument: %1").arg(a);
        }
    }
    return c;
}

namespace {

// Printed to stdout for --help and to stderr after an argument error.
constexpr auto kUsage =
    "Usage: mirrel [--idiom phone|tablet] [--push FILE] [--reminder]\n"
    "  --idiom     lay the game out for a phone or a tablet (default tablet)\n"
    "  --push FILE hand a push payload (JSON) to the running game, or start it with one\n"
    "  --reminder  start as if from a reminder\n";

// Room for the window's frame and title bar, which the available geometry does not hold.
constexpr int kFrameAllowance = 48;

// The window has the idiom's screen size unless the desktop is smaller; then it
// shrinks to what the desktop has room for, and every screen is drawn smaller by
// one factor (Device::scale()) so it fits whole and keeps its proportions; the
// stick field deals over whatever table it is given. Qt's own scale factor cannot
// do this: Qt 6.4 on X11 sizes the window for a factor below 1 but paints it
// unscaled. A desktop's scale above 1 (Xft.dpi) is Qt's, and the sizes here are
// in its device-independent pixels.
QSize windowSizeForDesktop()
{
    // Without a screen, or on the offscreen and minimal platforms, the idiom's size is used
    // unchanged. Otherwise, if the idiom wanted 768x1024 and the available area were 1366x768,
    // room is 1366x720 and the window becomes 768x720. The floor of 320x480, itself cut to the
    // wanted size, keeps the window from shrinking below that.
    const QSize wanted = Device::screenSize();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QString platform = QGuiApplication::platformName();
    if (!screen || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return wanted;
    const QRect available = screen->availableGeometry();
    const QSize room(available.width(), available.height() - kFrameAllowance);
    return wanted.boundedTo(room).expandedTo(QSize(320, 480).boundedTo(wanted));
}

// SIGTERM (a desktop logout, `kill`), SIGINT (Ctrl+C) and SIGHUP (the terminal
// went away) end the game the way closing its window does, so the analytics queue,
// pending saves and the audio are closed as on any other quit. The handler only
// writes a byte; the event loop reads it and quits.
int quitSignalSockets[2] = {-1, -1};

// Takes only async-signal-safe steps: one write to the socket pair, then errno restored so the
// interrupted code never sees it changed. The write end is non-blocking, so a full buffer drops
// the byte instead of hanging the handler, and a byte already waiting still triggers the quit.
extern "C" void onQuitSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(quitSignalSockets[1], &byte, 1);
    errno = savedErrno;
}

void quitOnSignals()
{
    // quitSignalSockets[0] is read by the event loop and [1] is written by the handler. On failure
    // no handler is installed, so the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, quitSignalSockets) != 0) {
        log(QStringLiteral("Signals cannot end the game cleanly: %1").arg(qt_error_string(errno)));
        return;
    }
    auto* notifier = new QSocketNotifier(quitSignalSockets[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[16];
        // The read end is non-blocking, so draining stops once the buffer is empty; several
        // signals in a row then cause one quit, and bytes already read do not fire the notifier
        // again.
        while (::read(quitSignalSockets[0], bytes, sizeof bytes) > 0) {
        }
        log(QStringLiteral("Asked to stop by a signal: quitting"));
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    struct sigaction action{};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // One ignored when the game started (nohup, a background job) stays ignored.
        struct sigaction previous{};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

// Both names the game's text asks for, and the application's default family, map to the text
// family followed by the colour emoji font, so glyphs missing from the first come from the second.
void installFonts()
{
    const QString family = QStringLiteral("Liberation Sans");
    // Names may hold emoji, which no text font has: they come from the colour font.
    const QStringList withEmoji{family, QStringLiteral("Noto Color Emoji")};
    QFont::insertSubstitutions(QStringLiteral("Helvetica-Bold"), withEmoji);
    QFont::insertSubstitutions(QStringLiteral("Helvetica"), withEmoji);
    QFont font = QApplication::font();
    QFont::insertSubstitutions(font.family(), withEmoji);
    font.setFamilies(withEmoji);
    QApplication::setFont(font);
}

int runApplication(int argc, char** argv, ApplicationDelegate& delegate, const std::function<Storyboard*()>& storyboard)
{
    // The QApplication must exist before arguments() and before any widget, and it removes Qt's
    // own options from argc and argv.
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirrel"));

    const CommandLine cl = parseCommandLine(QApplication::arguments());
    if (cl.help || !cl.error.isEmpty()) {
        if (!cl.error.isEmpty())
            std::fprintf(stderr, "mirrel: %s\n", cl.error.toUtf8().constData());
        std::fputs(kUsage, cl.help ? stdout : stderr);
        // The exit code is 0 for help and 2 for a bad argument.
        return cl.help ? 0 : 2;
    }
    Device::setIdiom(cl.phone ? Idiom::Phone : Idiom::Tablet);

    QVariantMap launchOptions;
    if (!cl.pushFile.isEmpty()) {
        // The payload is checked before any game starts, so a bad file ends the process with 1
        // whatever else was asked.
        const std::optional<QVariantMap> payload = PushChannel::readPayloadFile(cl.pushFile);
        if (!payload)
            return 1; // already logged; a bad payload starts nothing
        const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(*payload)).toJson(QJsonDocument::Compact);
        // Taken means a running game received the payload, so this process ends with 0 without
        // opening a window. NoGame means none is listening, so this process starts the game with
        // the payload as its remote-notification launch option.
        switch (PushChannel::send(bytes)) {
        case PushChannel::Delivery::Taken:
            return 0;
        case PushChannel::Delivery::Refused:
            // A game may well run here: a second one on the same data folder would
            // fight it over the files.
            std::fputs("mirrel: the push was not taken\n", stderr);
            return 1;
        case PushChannel::Delivery::NoGame:
            break;
        }
        launchOptions.insert(LaunchOptionsRemoteNotificationKey, *payload);
    }
    if (cl.fromReminder)
        launchOptions.insert(LaunchOptionsLocalNotificationKey, QVariantMap{});

    // Installed only once this process is sure to run the game, after the forwarding cases have
    // returned.
    quitOnSignals();
    installTranslations();
    installFonts();

    Application application(launchOptions);
    // Set before setWindow, so the delegate receives the window, and before finishLaunching, which
    // does nothing without a delegate.
    application.setDelegate(&delegate);

    Window window;
    const QSize windowSize = windowSizeForDesktop();
    // Screens made from here on are drawn to fit this window.
    Device::setWindowSize(windowSize);
    window.setFixedSize(windowSize);
    application.setWindow(&window);

    PushChannel pushes;
    QObject::connect(&pushes, &PushChannel::pushReceived, &application, &Application::deliverRemoteNotification);
    // From here on, payloads from later runs with --push arrive through pushReceived at
    // deliverRemoteNotification.
    pushes.listen();

    // The delegate's launch runs before the first screen is made from the storyboard, and its
    // result is not used.
    application.finishLaunching();
    if (Storyboard* board = storyboard ? storyboard() : nullptr) {
        if (ViewController* root = board->instantiateInitialViewController())
            window.setRootViewController(root);
        else
            log(QStringLiteral("The storyboard has no first screen"));
    }
    window.show();
    // The first activation is made by hand after the window shows. Later changes come from Qt's
    // state signal below, where becomeActive's guard makes a repeated Active harmless.
    application.becomeActive();

    QObject::connect(&qapp, &QGuiApplication::applicationStateChanged, &application, [&application](Qt::ApplicationState s) {
        switch (s) {
        case Qt::ApplicationActive:
            application.becomeActive();
            break;
        case Qt::ApplicationInactive:
            application.resignActive();
            break;
        case Qt::ApplicationHidden:
        // Hidden and suspended both count as background, which first resigns active.
        case Qt::ApplicationSuspended:
            application.enterBackground();
            break;
        }
    });
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &application, [] {
        // After the game's own ending (Application::terminate): hits still queued
        // would be lost with the process.
        AnalyticsClient::sharedInstance().dispatch();
        Installation::waitForSaves();
    });
    // application, window and pushes live in this stack frame, so sharedApplication() points at a
    // live object only until exec returns and they are destroyed.
    return qapp.exec();
}

} // namespace platform
