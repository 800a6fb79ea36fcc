#include "platform/Application.h"

#include "platform/AnalyticsClient.h"
#include "platform/CloudBackend.h"
#include "platform/DataFolder.h"
#include "platform/Device.h"
#include "platform/Localized.h"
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
#include <QTimeZone>
#include <QTimer>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

Application* current = nullptr;

std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

QString notificationsFile() { return dataPath(QStringLiteral("notifications.json")); }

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
    const QString path = dataPath(QStringLiteral("device-token"));
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray token = QByteArray::fromHex(in.read(64));
        if (token.size() == 32)
            return token;
    }
    QByteArray token(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()), token.size() / 4);
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.write(token.toHex());
        if (!out.commit())
            log(QStringLiteral("Device token cannot be saved: %1").arg(out.errorString()));
    }
    return token;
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
}

Application::~Application()
{
    if (current == this)
        current = nullptr;
}

Application* Application::sharedApplication() { return current; }

void Application::setWindow(Window* window)
{
    m_window = window;
    if (m_delegate)
        m_delegate->setWindow(window);
    updateTitle();
}

bool Application::finishLaunching()
{
    if (m_launched || !m_delegate)
        return true;
    m_launched = true;
    return m_delegate->application_didFinishLaunchingWithOptions(*this, m_launchOptions);
}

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
    m_badge = qMax(0, number);
    updateTitle();
    emit badgeChanged(m_badge);
}

void Application::updateTitle()
{
    if (!m_window)
        return;
    m_window->setWindowTitle(m_badge > 0 ? QStringLiteral("Mirrel (%1)").arg(m_badge) : QStringLiteral("Mirrel"));
}

bool Application::canOpenURL(const QUrl& url) const
{
    return platform::canOpenURL(url);
}

bool Application::openURL(const QUrl& url)
{
    if (!canOpenURL(url))
        return false;
    if (urlOpener())
        return urlOpener()(url);
    return platform::openURL(url);
}

void Application::setUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener() = std::move(opener); }

void Application::registerUserNotificationSettings(int types)
{
    recordServiceCall(QStringLiteral("app:registerUserNotificationSettings:%1").arg(types));
    if (!m_askedTypes || *m_askedTypes != types) {
        m_askedTypes = types;
        saveNotificationState();
    }
}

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

void Application::sendDeviceToken()
{
    QTimer::singleShot(0, this, [this] {
        if (m_delegate)
            m_delegate->application_didRegisterForRemoteNotificationsWithDeviceToken(*this, deviceToken());
    });
}

void Application::scheduleLocalNotification(const LocalNotification& notification)
{
    recordServiceCall(QStringLiteral("app:scheduleLocalNotification"));
    m_scheduled.append(notification);
    saveNotificationState();
}

void Application::cancelAllLocalNotifications()
{
    recordServiceCall(QStringLiteral("app:cancelAllLocalNotifications"));
    m_scheduled.clear();
    saveNotificationState();
}

void Application::deliverRemoteNotification(const QVariantMap& payload)
{
    if (m_delegate)
        m_delegate->application_didReceiveRemoteNotification(*this, payload);
}

void Application::loadNotificationState()
{
    QFile file(notificationsFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        log(QStringLiteral("Reminders cannot be read: %1").arg(error.errorString()));
        return;
    }
    const QJsonObject o = doc.object();
    if (o.contains(QStringLiteral("askedTypes")))
        m_askedTypes = o.value(QStringLiteral("askedTypes")).toInt();
    if (o.contains(QStringLiteral("allowedTypes")))
        m_allowedTypes = o.value(QStringLiteral("allowedTypes")).toInt();
    for (const QJsonValue& v : o.value(QStringLiteral("scheduled")).toArray())
        m_scheduled.append(fromJson(v.toObject()));
    // The desktop asks nobody: what an earlier launch asked for is allowed from
    // this launch on.
    if (m_askedTypes && !m_allowedTypes) {
        m_allowedTypes = m_askedTypes;
        saveNotificationState();
    }
}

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
    QSaveFile file(notificationsFile());
    if (!file.open(QIODevice::WriteOnly)) {
        log(QStringLiteral("Reminders cannot be saved: %1").arg(file.errorString()));
        return;
    }
    file.write(QJsonDocument(o).toJson());
    if (!file.commit())
        log(QStringLiteral("Reminders cannot be saved: %1").arg(file.errorString()));
}

// --- The whole run ----------------------------------------------------------------

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine c;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--idiom") && i + 1 < arguments.size()) {
            const QString v = arguments.at(++i);
            if (v == QLatin1String("phone"))
                c.phone = true;
            else if (v != QLatin1String("tablet"))
                c.error = QStringLiteral("--idiom takes phone or tablet");
        } else if (a.startsWith(QLatin1String("--idiom="))) {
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

constexpr auto kUsage =
    "Usage: mirrel [--idiom phone|tablet] [--push FILE] [--reminder]\n"
    "  --idiom     lay the game out for a phone or a tablet (default tablet)\n"
    "  --push FILE hand a push payload (JSON) to the running game, or start it with one\n"
    "  --reminder  start as if from a reminder\n";

// Room for the window's frame and title bar, which the available geometry does not hold.
constexpr int kFrameAllowance = 48;

// The window has the idiom's screen size unless the desktop is smaller; then it
// shrinks to what the desktop has room for and the screens' layouts take up the
// difference (the stick field deals over whatever table it is given). Scaling
// the whole window down is not an option: Qt 6.4 on X11 sizes the window for a
// scale factor below 1 but paints it unscaled.
QSize windowSizeForDesktop()
{
    const QSize wanted = Device::screenSize();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QString platform = QGuiApplication::platformName();
    if (!screen || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return wanted;
    const QRect available = screen->availableGeometry();
    const QSize room(available.width(), available.height() - kFrameAllowance);
    return wanted.boundedTo(room).expandedTo(QSize(320, 480).boundedTo(wanted));
}

void installFonts()
{
    const QString family = QStringLiteral("Liberation Sans");
    QFont::insertSubstitution(QStringLiteral("Helvetica-Bold"), family);
    QFont::insertSubstitution(QStringLiteral("Helvetica"), family);
    QFont font = QApplication::font();
    QFont::insertSubstitution(font.family(), family);
    font.setFamily(family);
    QApplication::setFont(font);
}

std::optional<QVariantMap> readPushFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Push payload cannot be read: %1").arg(file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.read(qint64(PushChannel::kMaxMessageBytes) + 1);
    if (bytes.size() > qint64(PushChannel::kMaxMessageBytes)) {
        log(QStringLiteral("Push payload refused: larger than %1 bytes").arg(PushChannel::kMaxMessageBytes));
        return std::nullopt;
    }
    return PushChannel::parsePayload(bytes);
}

} // namespace

int runApplication(int argc, char** argv, ApplicationDelegate& delegate, const std::function<Storyboard*()>& storyboard)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mirrel"));

    const CommandLine cl = parseCommandLine(QApplication::arguments());
    if (cl.help || !cl.error.isEmpty()) {
        if (!cl.error.isEmpty())
            std::fprintf(stderr, "mirrel: %s\n", cl.error.toUtf8().constData());
        std::fputs(kUsage, cl.help ? stdout : stderr);
        return cl.help ? 0 : 2;
    }
    Device::setIdiom(cl.phone ? Idiom::Phone : Idiom::Tablet);

    QVariantMap launchOptions;
    if (!cl.pushFile.isEmpty()) {
        const std::optional<QVariantMap> payload = readPushFile(cl.pushFile);
        if (!payload)
            return 1; // already logged; a bad payload starts nothing
        const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(*payload)).toJson(QJsonDocument::Compact);
        if (PushChannel::send(bytes))
            return 0;
        launchOptions.insert(LaunchOptionsRemoteNotificationKey, *payload);
    }
    if (cl.fromReminder)
        launchOptions.insert(LaunchOptionsLocalNotificationKey, QVariantMap{});

    installTranslations();
    installFonts();

    Application application(launchOptions);
    application.setDelegate(&delegate);

    Window window;
    window.setFixedSize(windowSizeForDesktop());
    application.setWindow(&window);

    PushChannel pushes;
    QObject::connect(&pushes, &PushChannel::pushReceived, &application, &Application::deliverRemoteNotification);
    pushes.listen();

    application.finishLaunching();
    if (Storyboard* board = storyboard ? storyboard() : nullptr) {
        if (ViewController* root = board->instantiateInitialViewController())
            window.setRootViewController(root);
        else
            log(QStringLiteral("The storyboard has no first screen"));
    }
    window.show();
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
    return qapp.exec();
}

} // namespace platform
