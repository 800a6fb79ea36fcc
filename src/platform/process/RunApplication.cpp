#include "platform/process/RunApplication.h"

#include "platform/clients/AnalyticsClient.h"
#include "platform/clients/CloudBackend.h"
#include "platform/clients/PushChannel.h"
#include "platform/process/CommandLine.h"
#include "platform/process/QuitSignals.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/IniUserDefaults.h"
#include "platform/system/Bundle.h"
#include "platform/system/Device.h"
#include "platform/system/Localized.h"
#include "platform/system/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

#include <cstdio>
#include <optional>

namespace platform {
namespace {

// Room for the window's frame and title bar, which the available geometry does not hold.
constexpr int kFrameAllowance = 48;

// The window opens at the idiom's screen size unless the desktop is smaller; then
// it opens at what the desktop has room for. The player may then resize it,
// maximise it or put it full screen: every screen is drawn at one factor
// (Device::scale()) in the window's middle and keeps its proportions. Qt's own
// scale factor cannot do this: Qt 6.4 on X11 sizes the window for a factor below 1
// but paints it unscaled. A desktop's scale above 1 (Xft.dpi) is Qt's, and the
// sizes here are in its device-independent pixels.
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

int printHelpOrVersion(const CommandLine& cl)
{
    const QString text = cl.help
        ? cl.helpText
        : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}

// Hands the push of `file` to a game already running. Answers the exit code when
// that ends the run, or nothing when no game runs: this one then starts with it.
std::optional<int> sendPush(const QString& file, QVariantMap& launchOptions)
{
    const std::optional<QVariantMap> payload = PushChannel::readPayloadFile(file);
    if (!payload)
        return 1; // already logged; a bad payload starts nothing
    const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(*payload)).toJson(QJsonDocument::Compact);
    switch (PushChannel::send(bytes)) {
    case PushChannel::Delivery::Taken: return 0;
    case PushChannel::Delivery::Refused:
        // A game may well run here: a second one on the same data folder would
        // fight it over the files.
        std::fprintf(stderr, "%s: the push was not taken\n", programName().toUtf8().constData());
        return 1;
    case PushChannel::Delivery::NoGame: break;
    }
    launchOptions.insert(LaunchOptionsRemoteNotificationKey, *payload);
    return std::nullopt;
}

// The command line without Qt's own options (-platform, -style ...) and their
// values, which the graphical application takes away before the game reads it.
// Qt reads each of them with one dash or two.
QStringList withoutQtOptions(const QStringList& arguments)
{
    static const QStringList withValue{QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("geometry"), QStringLiteral("qwindowtitle"), QStringLiteral("title"),
        QStringLiteral("qwindowicon"), QStringLiteral("icon"), QStringLiteral("session"), QStringLiteral("display"),
        QStringLiteral("name"), QStringLiteral("style"), QStringLiteral("stylesheet")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("testability"),
        QStringLiteral("widgetcount"), QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};
    QStringList ours;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--")) {
            ours.append(argument);
            continue;
        }
        const QString name
            = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        if (withValue.contains(name)) {
            if (!argument.contains(QLatin1Char('=')))
                ++i; // its value
        } else if (!flags.contains(name) && name != QLatin1String("qmljsdebugger")) {
            ours.append(argument);
        }
    }
    return ours;
}

// Whether the windowing system Qt is to use can be reached at all: without one,
// the graphical application ends the program from inside its constructor.
// Platforms other than X11 and Wayland (offscreen, a VNC server, a framebuffer)
// are left for Qt to judge.
bool displayReachable(const QStringList& arguments)
{
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-platform") || arguments[i] == QLatin1String("--platform"))
            platform = arguments[i + 1];
    }
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.isEmpty())
        return x11 || wayland;
    for (const QString& candidate : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = candidate.section(QLatin1Char(':'), 0, 0);
        if (name == QLatin1String("xcb") ? x11 : name.startsWith(QLatin1String("wayland")) ? wayland : true)
            return true;
    }
    return false;
}

// Help, the version, a mistake and a push to a running game need no window: they
// are done before the graphical application starts, which costs more than they do
// and cannot start at all without a display. Answers the exit code when the run
// ends here.
std::optional<int> runWithoutWindow(int& argc, char** argv, QVariantMap& launchOptions, bool& pushHandled)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine cl = parseCommandLine(withoutQtOptions(arguments));
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "mirrel: %s\n%s", cl.error.toUtf8().constData(), cl.helpText.toUtf8().constData());
        return 2;
    }
    if (cl.help || cl.version)
        return printHelpOrVersion(cl);
    const bool display = displayReachable(arguments);
    if (!cl.pushFile.isEmpty()) {
        pushHandled = true;
        QCoreApplication core(argc, argv);
        if (const std::optional<int> code = sendPush(cl.pushFile, launchOptions))
            return code;
        if (!display) {
            std::fputs("mirrel: no game is running to take the push, and none can start without a display\n", stderr);
            return 1;
        }
    }
    if (!display) {
        std::fputs(
            "mirrel: there is no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return 1;
    }
    return std::nullopt;
}

} // namespace

int runApplication(int argc, char** argv, ApplicationDelegate& delegate, const std::function<Storyboard*()>& storyboard)
{
    QVariantMap launchOptions;
    bool pushHandled = false;
    if (const std::optional<int> code = runWithoutWindow(argc, argv, launchOptions, pushHandled))
        return *code;

    QApplication qapp(argc, argv);

    const CommandLine cl = parseCommandLine(QApplication::arguments());
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n%s", programName().toUtf8().constData(), cl.error.toUtf8().constData(),
            cl.helpText.toUtf8().constData());
        return 2;
    }
    if (cl.help || cl.version)
        return printHelpOrVersion(cl);
    Device::setIdiom(cl.phone ? Idiom::Phone : Idiom::Tablet);

    if (!cl.pushFile.isEmpty() && !pushHandled) {
        if (const std::optional<int> code = sendPush(cl.pushFile, launchOptions))
            return *code;
    }
    if (cl.fromReminder)
        launchOptions.insert(LaunchOptionsLocalNotificationKey, QVariantMap{});
    if (const QString problem = dataFolderProblem(); !problem.isEmpty()) {
        log(lcApp(),
            QStringLiteral("The data folder %1 cannot be used: %2; the game does not start on it")
                .arg(dataFolder(), problem));
        return 1;
    }

    // One game per data folder: a second launch on it hands over to the game that
    // runs there (which comes to the front) rather than fight it over the files.
    // The push channel's socket lives with the data folder, so it tells.
    PushChannel pushes;
    if (!pushes.listen() && pushes.anotherGameListens()) {
        const QVariantMap push = launchOptions.value(LaunchOptionsRemoteNotificationKey).toMap();
        const PushChannel::Delivery delivery = push.isEmpty()
            ? PushChannel::handOverLaunch()
            : PushChannel::send(QJsonDocument(QJsonObject::fromVariantMap(push)).toJson(QJsonDocument::Compact));
        if (delivery == PushChannel::Delivery::Taken) {
            log(lcApp(), QStringLiteral("The game already runs on this data folder and comes to the front"));
            return 0;
        }
        std::fputs("mirrel: a game already runs on this data folder and does not answer\n", stderr);
        return 1;
    }

    quitOnSignals();
    installTranslations();
    installFonts();

    Application application(launchOptions);
    application.setDelegate(&delegate);

    Window window;
    const QSize windowSize = windowSizeForDesktop();
    // Screens made from here on are drawn to fit this window.
    Device::setWindowSize(Device::screenArea(windowSize).size());
    window.resize(windowSize);
    // Where the player left the window last time, when that was kept.
    WindowPlacement placement(window, *IniUserDefaults::standardUserDefaults());
    placement.restore();
    application.setWindow(&window);
    window.setAppearsAfterFirstFrame(true);
    // The task bar and the window switcher show the game's own icon (_NET_WM_ICON on
    // X11); its sizes are read once the first frame is out, so they do not delay it.
    QObject::connect(
        &window, &Window::firstFrameShown, &window, [] { QApplication::setWindowIcon(bundleAppIcon()); },
        Qt::SingleShotConnection);

    QObject::connect(&pushes, &PushChannel::pushReceived, &application, &Application::deliverRemoteNotification);
    QObject::connect(&pushes, &PushChannel::launchHandedOver, &window, [&window] {
        log(lcApp(), QStringLiteral("Launched again on this data folder: the game comes to the front"));
        // Before its first frame the window is not up yet, and comes up in front.
        if (!window.hasShownFirstFrame())
            return;
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });

    application.finishLaunching();
    if (Storyboard* board = storyboard ? storyboard() : nullptr) {
        if (ViewController* root = board->instantiateInitialViewController())
            window.setRootViewController(root);
        else
            log(lcApp(), QStringLiteral("The storyboard has no first screen"));
    }
    window.show();
    application.becomeActive();

    QObject::connect(
        &qapp, &QGuiApplication::applicationStateChanged, &application, [&application](Qt::ApplicationState s) {
            switch (s) {
            case Qt::ApplicationActive: application.becomeActive(); break;
            case Qt::ApplicationInactive: application.resignActive(); break;
            case Qt::ApplicationHidden:
            case Qt::ApplicationSuspended: application.enterBackground(); break;
            }
        });
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &placement, &WindowPlacement::save);
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &application, [] {
        // After the game's own ending (Application::terminate): hits still queued
        // would be lost with the process.
        AnalyticsClient::sharedInstance().dispatch();
        Installation::waitForSaves();
        // A settings save that failed (a full disk, a lock in the way) has one more go.
        IniUserDefaults::standardUserDefaults()->synchronize();
    });
    return qapp.exec();
}

} // namespace platform
