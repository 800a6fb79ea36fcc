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

// Help, the version and a push to a running game need no window: they are done
// before the graphical application starts, which costs more than they do. Answers
// the exit code when the run ends here.
std::optional<int> runWithoutWindow(int& argc, char** argv, QVariantMap& launchOptions, bool& pushHandled)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine cl = parseCommandLine(arguments);
    // A mistake may be one of Qt's own options (-platform, -style): the graphical
    // application takes those away and the command line is read again then.
    if (!cl.error.isEmpty())
        return std::nullopt;
    if (cl.help || cl.version)
        return printHelpOrVersion(cl);
    if (cl.pushFile.isEmpty())
        return std::nullopt;
    pushHandled = true;
    QCoreApplication core(argc, argv);
    return sendPush(cl.pushFile, launchOptions);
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
