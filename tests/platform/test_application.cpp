/*
 * Tests of the platform application layer and its neighbours: which addresses openURL hands to an
 * injected opener, how parseCommandLine reads its flags, the badge count shown in the window
 * title, name-routed NotificationCenter observers, the order of delegate lifecycle callbacks,
 * colour emoji in the screens' fonts, the choice of text families, and the bundled icon's sizes.
 * Process-wide state that a test changes, such as the URL opener and the application name, is put
 * back before the test ends. Tests that build an Application first make a ScopedDataFolder.
 */
#include "platform/process/CommandLine.h"
#include "platform/system/Bundle.h"
#include "platform/system/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"
#include "support/ScopedDataFolder.h"

#include <QCoreApplication>
#include <QLabel>
#include <QUrl>
#include <gtest/gtest.h>

using platform::Application;

namespace {

TEST(Application, OnlyWebAddressesOpen)
{
    ScopedDataFolder folder;
    Application app;
    QList<QUrl> opened;
    // The opener records each URL and reports success, so nothing is really launched, and
    // openURL's result together with the count in opened shows whether the address got past the
    // filter.
    Application::setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://mirrel.example/about", true},
        {"http://mirrel.example", true},
        {"HTTPS://mirrel.example", true},
        {"file:///etc/passwd", false},
        {"ftp://mirrel.example", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@mirrel.example", false},
        {"https://", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(app.openURL(QUrl(c.address)), c.opens) << c.address;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address;
    }
    // The lambda refers to this test's local list, so it is removed before that list goes out of
    // scope.
    Application::setUrlOpener({});
}

TEST(Application, CommandLineGivesIdiomPushFileAndReminder)
{
    using platform::parseCommandLine;
    // With no flags the idiom is not phone; both the "--idiom phone" and "--idiom=phone" spellings
    // set it.
    EXPECT_FALSE(parseCommandLine({"mirrel"}).phone);
    EXPECT_TRUE(parseCommandLine({"mirrel", "--idiom", "phone"}).phone);
    EXPECT_TRUE(parseCommandLine({"mirrel", "--idiom=phone"}).phone);
    EXPECT_FALSE(parseCommandLine({"mirrel", "--idiom", "tablet"}).phone);
    // An idiom value outside the known ones, like an unknown flag, leaves a non-empty error rather
    // than a default.
    EXPECT_FALSE(parseCommandLine({"mirrel", "--idiom", "watch"}).error.isEmpty());
    EXPECT_EQ(parseCommandLine({"mirrel", "--push", "/tmp/p.json"}).pushFile, "/tmp/p.json");
    EXPECT_TRUE(parseCommandLine({"mirrel", "--reminder"}).fromReminder);
    EXPECT_FALSE(parseCommandLine({"mirrel", "--bogus"}).error.isEmpty());
}

TEST(Application, CommandLineTakesTheLastValueWhicheverWayItIsWritten)
{
    const struct {
        QStringList arguments;
        bool phone;
        QString pushFile;
        bool help;
        bool version;
        bool error;
    } cases[] = {
        {{"mirrel", "--idiom", "phone", "--idiom", "tablet"}, false, {}, false, false, false},
        {{"mirrel", "--idiom=phone", "--idiom=tablet"}, false, {}, false, false, false},
        {{"mirrel", "--idiom=tablet", "--idiom", "phone"}, true, {}, false, false, false},
        {{"mirrel", "--idiom", "tablet", "--idiom=phone"}, true, {}, false, false, false},
        {{"mirrel", "--push", "a.json", "--push=b.json"}, false, "b.json", false, false, false},
        {{"mirrel", "--push=a.json", "--push", "b.json"}, false, "b.json", false, false, false},
        // A wrong value is wrong even when a later one is right.
        {{"mirrel", "--idiom=watch", "--idiom=phone"}, false, {}, false, false, true},
        {{"mirrel", "--idiom"}, false, {}, false, false, true},
        {{"mirrel", "--push"}, false, {}, false, false, true},
        {{"mirrel", "stray"}, false, {}, false, false, true},
        {{"mirrel", "--help"}, false, {}, true, false, false},
        {{"mirrel", "-h"}, false, {}, true, false, false},
        {{"mirrel", "--help-all"}, false, {}, true, false, false},
        {{"mirrel", "--version"}, false, {}, false, true, false},
    };
    for (const auto& c : cases) {
        // Each case is parsed on its own; the joined arguments label any failure.
        const platform::CommandLine cl = platform::parseCommandLine(c.arguments);
        const std::string where = c.arguments.join(' ').toStdString();
        // The error is checked first and the other fields are skipped on error, since they are not
        // pinned then; e.g. "--idiom=watch --idiom=phone" must still fail although its last value
        // is valid.
        EXPECT_EQ(!cl.error.isEmpty(), c.error) << where << ": " << cl.error.toStdString();
        if (c.error)
            continue;
        EXPECT_EQ(cl.phone, c.phone) << where;
        EXPECT_EQ(cl.pushFile, c.pushFile) << where;
        EXPECT_EQ(cl.help, c.help) << where;
        EXPECT_EQ(cl.version, c.version) << where;
    }
}

TEST(Application, BadgeShowsInTheWindowTitle)
{
    ScopedDataFolder folder;
    // The title is whatever name the game gave itself.
    const QString before = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Sticks"));
    platform::Window window;
    Application app;
    // The title is expected to follow the badge: 3 gives "Sticks (3)", and 0 drops the suffix
    // entirely.
    app.setWindow(&window);
    EXPECT_EQ(window.windowTitle(), "Sticks");
    app.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(window.windowTitle(), "Sticks (3)");
    app.setApplicationIconBadgeNumber(0);
    EXPECT_EQ(window.windowTitle(), "Sticks");
    QCoreApplication::setApplicationName(before);
}

TEST(NotificationCenter, PostCallsEveryObserverOfTheNameUntilRemoved)
{
    platform::NotificationCenter center;
    int volume = 0, other = 0;
    // The returned token is what removeObserver takes; the second observer, on another name, shows
    // that a post reaches only observers of its own name.
    const int token = center.addObserver("notificationUpdateVolume", [&] { ++volume; });
    center.addObserver("somethingElse", [&] { ++other; });
    center.postNotificationName("notificationUpdateVolume");
    EXPECT_EQ(volume, 1);
    EXPECT_EQ(other, 0);
    center.removeObserver(token);
    center.postNotificationName("notificationUpdateVolume");
    EXPECT_EQ(volume, 1);
    // After removal the name has no observers left, not merely one that is skipped.
    EXPECT_EQ(center.observerCount("notificationUpdateVolume"), 0);
}

} // namespace

namespace {

// Appends one word per callback so the test can compare the whole sequence; the launch entry lists
// the option keys it was given.
class RecordingDelegate : public platform::ApplicationDelegate {
public:
    void setWindow(platform::Window*) override { events.append("window"); }
    bool application_didFinishLaunchingWithOptions(Application&, const QVariantMap& options) override
    {
        events.append(QStringLiteral("launch:%1").arg(options.keys().join(',')));
        return true;
    }
    void applicationDidBecomeActive(Application&) override { events.append("active"); }
    void applicationWillResignActive(Application&) override { events.append("resign"); }
    void applicationDidEnterBackground(Application&) override { events.append("background"); }
    void applicationWillEnterForeground(Application&) override { events.append("foreground"); }
    void applicationWillTerminate(Application&) override { events.append("terminate"); }
    QStringList events;
};

TEST(ApplicationLifecycle, LaunchesOnceThenFollowsTheWindowsState)
{
    ScopedDataFolder folder;
    // The launch options passed here are what the delegate should see, so the expected entry is
    // "launch:localNotification".
    Application app({{platform::LaunchOptionsLocalNotificationKey, QVariantMap{}}});
    RecordingDelegate delegate;
    app.setDelegate(&delegate);
    EXPECT_TRUE(app.finishLaunching());
    // A second finishLaunching still returns true but adds no second launch event.
    EXPECT_TRUE(app.finishLaunching());
    app.becomeActive();
    // A repeated becomeActive adds nothing; only changes of state are reported.
    app.becomeActive();
    app.resignActive();
    app.becomeActive();
    // Going to the background while active is expected to report "resign" and then "background".
    app.enterBackground();
    // Coming back from the background is expected to report "foreground" and then "active".
    app.becomeActive();
    app.terminate();
    EXPECT_EQ(delegate.events,
        (QStringList{"launch:localNotification", "active", "resign", "active", "resign", "background", "foreground",
            "active", "terminate"}));
    // The delegate is declared after app and is destroyed first, so it is detached before app can
    // hold a dangling pointer.
    app.setDelegate(nullptr);
}

} // namespace

namespace {

// Pixels that are plainly coloured, as an emoji is and a missing-glyph box is not.
int colouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // A pixel counts only when it is mostly opaque and strongly saturated on Qt's 0–255
            // scale, which grey text and an outlined box are not.
            count += c.alpha() > 128 && c.hsvSaturation() > 100;
        }
    return count;
}

// A player's name with an emoji shows the emoji, in every font the screens use.
TEST(Fonts, EmojiInANameShowInColour)
{
    // Fonts are installed before any label is drawn, so the families below resolve.
    platform::installFonts();
    // The empty family leaves the label's default font in place.
    for (const char* family : {"", "Helvetica", "Helvetica-Bold"}) {
        SCOPED_TRACE(family);
        QLabel label(QStringLiteral("Ana 🎲🍀"));
        if (*family)
            label.setFont(QFont(QString::fromLatin1(family), 24));
        label.resize(label.sizeHint());
        const QImage drawn = label.grab().toImage();
        // More than 20 saturated pixels is taken as emoji drawn in colour.
        EXPECT_GT(colouredPixels(drawn), 20);
    }
}

} // namespace

namespace {

// The colour emoji font is only recommended by the package: where it is missing it is
// not asked for, and the text font stays first either way.
TEST(Fonts, TheEmojiFontIsNamedOnlyWhereItIsInstalled)
{
    const QStringList withEmoji{"Liberation Sans", "Noto Color Emoji"};
    const struct {
        QStringList installed;
        QStringList expected;
    } cases[] = {
        {{"DejaVu Sans", "Liberation Sans", "Noto Color Emoji"}, withEmoji},
        {{"Liberation Sans", "noto color emoji"}, withEmoji},
        {{"DejaVu Sans", "Liberation Sans"}, {"Liberation Sans"}},
        {{"Noto Color Emoji Compat"}, {"Liberation Sans"}},
        {{}, {"Liberation Sans"}},
    };
    // An empty install list still yields the text family alone.
    for (const auto& c : cases)
        EXPECT_EQ(platform::textFamilies(c.installed), c.expected) << c.installed.join(", ").toStdString();
}

} // namespace

namespace {

// The window's icon (the task bar's, the window switcher's) comes in every size the
// bundle has, each drawn at its own size rather than scaled from another.
TEST(AppIcon, TheBundleGivesTheIconInEverySize)
{
    const QIcon icon = platform::bundleAppIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // Each size must be listed and must draw pixel for pixel as the bundled PNG for that size,
    // converted to the same format so the comparison is by pixels only.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
        const QImage drawn = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(drawn.size(), QSize(size, size)) << size;
        EXPECT_EQ(drawn, QImage(QStringLiteral(":/icons/Icon_%1.png").arg(size)).convertToFormat(drawn.format()))
            << size;
    }
}

} // namespace
