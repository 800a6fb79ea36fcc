/*
 * Tests the app delegate's launch and lifecycle by comparing the platform's recorded service
 * calls, with each test run in its own scoped data folder. The launch is checked as one exact,
 * ordered call list, then for a second call that records nothing, then for the device-token save.
 * Other tests drive push registration, activation, push display, conversion reports and the rating
 * prompt. The PushDisplay fixture gives push tests a shown window and collects sound requests
 * instead of playing them. Each test clears the recorded calls just before the step it checks, so
 * calls made while setting up never count.
 */
#include "app/AppDelegate.h"
#include "platform/clients/AlertCard.h"
#include "platform/clients/AnalyticsClient.h"
#include "platform/clients/CloudBackend.h"
#include "platform/clients/ConversionReporter.h"
#include "platform/clients/PushChannel.h"
#include "platform/clients/RatingPrompt.h"
#include "platform/clients/SocialClient.h"
#include "platform/system/ServiceCalls.h"
#include "platform/ui/Application.h"
#include "platform/ui/ServiceCard.h"
#include "support/ScopedDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>
#include <limits>

using platform::Application;
using platform::serviceCalls;

namespace {

// Returns the file's non-empty lines, or an empty list when the file cannot be opened, so a
// missing reports file counts as zero lines.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after a trailing newline, so one written record counts
    // as one line, not two.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

// Lets a test count one kind of call without fixing where it falls among the others.
QStringList callsStartingWith(const QString& prefix)
{
    QStringList out;
    for (const QString& c : serviceCalls())
        if (c.startsWith(prefix))
            out.append(c);
    return out;
}

// The whole start-up, once, on a first launch in an empty data folder.
TEST(AppDelegateStartUp, RunsEveryStepInOrderOnceAndAnswersYes)
{
    ScopedDataFolder folder;
    Application app;
    // Cleared after the folder and Application exist, so the expected list below holds only what
    // the launch itself records.
    platform::clearServiceCalls();

    EXPECT_TRUE(AppDelegate::shared().application_didFinishLaunchingWithOptions(app, {}));
    // Compared exactly and in order: a step added, dropped or moved in the launch breaks the test,
    // and so does any changed argument the recorder writes after the colon.
    const QStringList expected{
        "app:setStatusBarHidden:1",
        "crash:start",
        "backend:setApplicationId",
        "backend:trackAppOpened",
        "app:registerUserNotificationSettings:7",
        "app:registerForRemoteNotifications",
        // No reminders: the player has not answered the notification request yet.
        "rating:setAppId",
        "rating:setDaysUntilPrompt:7",
        "rating:setUsesUntilPrompt:5",
        "rating:setSignificantEventsUntilPrompt:-1",
        "rating:setTimeBeforeReminding:3",
        "rating:setDebug:0",
        "rating:appLaunched:1",
        "analytics:setTrackUncaughtExceptions:1",
        "analytics:setDispatchInterval:20",
        "analytics:setLogLevel:1",
        "analytics:trackerWithTrackingId",
        "analytics:allowIDFACollection:1",
        "analytics:send:event",
        "conversion:report:0.00:0",
    };
    EXPECT_EQ(serviceCalls(), expected);
    EXPECT_TRUE(app.isStatusBarHidden());
    // The empty schedule confirms that the launch queued no local notification.
    EXPECT_TRUE(app.scheduledLocalNotifications().isEmpty());

    // With empty launch options, the last queued hit must be the launch event filed as Organic.
    const QList<QJsonObject> hits = platform::AnalyticsClient::sharedInstance().queuedHits();
    ASSERT_FALSE(hits.isEmpty());
    EXPECT_EQ(hits.last().value("category").toString(), "Launch");
    EXPECT_EQ(hits.last().value("action").toString(), "Organic");
    // One line means the launch's conversion report was written exactly once.
    EXPECT_EQ(readLines(platform::ConversionReporter::reportsFile()).size(), 1);

    // A second call runs nothing again and still answers yes.
    platform::clearServiceCalls();
    // shared() hands back the same delegate, which keeps its launched state, so this call records
    // nothing but must still return true.
    EXPECT_TRUE(AppDelegate::shared().application_didFinishLaunchingWithOptions(app, {}));
    EXPECT_TRUE(serviceCalls().isEmpty());

    // The device token arrives on the event loop and is saved with the installation.
    app.setDelegate(&AppDelegate::shared());
    // The delegate is attached first so that the queued token delivery reaches it when the event
    // loop runs here.
    QCoreApplication::processEvents();
    // Saves run in the background; waiting settles both the call list and the installation file
    // before they are read.
    platform::Installation::waitForSaves();
    EXPECT_EQ(serviceCalls(), (QStringList{"backend:setDeviceToken", "backend:saveInBackground"}));
    QFile installation(platform::CloudBackend::installationFile());
    ASSERT_TRUE(installation.open(QIODevice::ReadOnly));
    const QString token = QJsonDocument::fromJson(installation.readAll()).object().value("deviceToken").toString();
    // 64 hex digits are 32 bytes; fromHex turns the stored text back into the bytes the current
    // installation holds, and the two must match.
    EXPECT_EQ(token.size(), 64);
    EXPECT_EQ(
        QByteArray::fromHex(token.toLatin1()), platform::CloudBackend::shared().currentInstallation().deviceToken());
    // Detached so the delegate is not left attached to an Application that is about to be
    // destroyed.
    app.setDelegate(nullptr);
}

TEST(AppDelegatePush, RegistersTheNewerSettingsFirstOrOnlyTheTypesOnOlderSystems)
{
    ScopedDataFolder folder;
    Application app;
    struct Case {
        bool legacy;
        QStringList calls;
    };
    const Case cases[] = {
        {false, {"app:registerUserNotificationSettings:7", "app:registerForRemoteNotifications"}},
        {true, {"app:registerForRemoteNotificationTypes:7"}},
    };
    for (const Case& c : cases) {
        // Switches which notification interface Application reports, so the delegate takes the
        // legacy path or the newer one.
        Application::setLegacyNotificationInterface(c.legacy);
        platform::clearServiceCalls();
        AppDelegate::shared().configurarPushNotificationWithApplication_andOptions(app, {});
        EXPECT_EQ(serviceCalls(), c.calls) << "legacy " << c.legacy;
    }
    // Restored so that later tests get the newer interface.
    Application::setLegacyNotificationInterface(false);
}

TEST(AppDelegateActive, EveryBecomingActiveClearsTheBadgeAndReportsOneActivation)
{
    ScopedDataFolder folder;
    platform::Window window;
    Application app;
    app.setDelegate(&AppDelegate::shared());
    app.setWindow(&window);
    // The badge shows in the window title as a count in brackets, which lets the test observe it;
    // a badge of 0 leaves the bare application name.
    app.setApplicationIconBadgeNumber(1);
    const QString name = QCoreApplication::applicationName();
    EXPECT_EQ(window.windowTitle(), name + " (1)");

    platform::clearServiceCalls();
    // Becoming active clears the badge and records two social calls, setting the app ID before the
    // activation.
    app.becomeActive();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(window.windowTitle(), name);
    EXPECT_EQ(serviceCalls(), (QStringList{"social:setDefaultAppID", "social:activateApp"}));
    EXPECT_FALSE(platform::SocialClient::shared().defaultAppID().isEmpty());
    EXPECT_EQ(readLines(platform::SocialClient::activationsFile()).size(), 1);

    // Already active: nothing more. Back from the background: one more activation.
    app.becomeActive();
    // The becomeActive just above ran while the app was already active and recorded nothing;
    // otherwise the counts checked below would be 3, not 2.
    app.setApplicationIconBadgeNumber(4);
    // Resigning, backgrounding and returning leave the badge of 4 in place; only the next
    // becomeActive clears it.
    app.resignActive();
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 4); // leaving changes nothing
    app.becomeActive();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    // Two activations: the first becomeActive and the one after returning from the background.
    EXPECT_EQ(callsStartingWith("social:activateApp").size(), 2);
    EXPECT_EQ(readLines(platform::SocialClient::activationsFile()).size(), 2);
    app.setDelegate(nullptr);
}

TEST(AppDelegateLifecycle, LeavingTheForegroundAndEndingChangeNothing)
{
    ScopedDataFolder folder;
    Application app;
    // The files present before the hooks run; comparing them afterwards shows that the four hooks
    // wrote nothing to the data folder.
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    platform::clearServiceCalls();
    AppDelegate& d = AppDelegate::shared();
    d.applicationWillResignActive(app);
    d.applicationDidEnterBackground(app);
    d.applicationWillEnterForeground(app);
    d.applicationWillTerminate(app);
    EXPECT_TRUE(serviceCalls().isEmpty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
}

class PushDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The alert is a card of the game's window, shown with it.
        window.resize(768, 1024);
        // Shown so that an alert card, placed in this window, can report itself visible.
        window.show();
        app.setWindow(&window);
        // Each requested path is appended to sounds rather than played, so tests can check what
        // was asked for.
        platform::CloudBackend::setSoundPlayer([this](const QString& path) { sounds.append(path); });
    }
    void TearDown() override
    {
        platform::CloudBackend::setSoundPlayer({});
        // Deletes any alert still open, so the next test starts with none.
        if (auto* alert = platform::CloudBackend::shared().currentAlert())
            delete alert;
    }
    void push(const QVariantMap& aps)
    {
        // Wraps the fields under the aps key, the shape the delegate reads.
        AppDelegate::shared().application_didReceiveRemoteNotification(app, QVariantMap{{"aps", aps}});
    }
    ScopedDataFolder folder;
    platform::Window window;
    Application app;
    QStringList sounds;
};

TEST_F(PushDisplay, WhileActiveShowsTheAlertSetsTheBadgeAndVibratesWithoutASound)
{
    app.becomeActive();
    // Markup in the alert text tests how the card displays it; the badge of 5 must reach the
    // application.
    push({{"alert", "<b>Come back</b>"}, {"badge", 5}});
    platform::AlertCard* alert = platform::CloudBackend::shared().currentAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowTitle(), "Mirrel");
    EXPECT_EQ(alert->text(), "<b>Come back</b>");
    // PlainText: the tags are shown literally, not rendered.
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text(), "OK");
    EXPECT_EQ(app.applicationIconBadgeNumber(), 5);
    // Exactly one sound request, with an empty path, since the payload names no sound.
    EXPECT_EQ(sounds, QStringList{""});
}

TEST_F(PushDisplay, SoundRulePlaysABundledSoundAndVibratesForDefaultMissingOrUnsafeNames)
{
    app.becomeActive();
    // A default name, a file the bundle lacks, a relative path climbing out, and an absolute path:
    // each must end in one request with an empty path, never a file path.
    for (const QString name : {"default", "nothing-here.caf", "../config/backend.json", "/etc/passwd"}) {
        sounds.clear();
        push({{"sound", name}});
        EXPECT_EQ(sounds, QStringList{""}) << name.toStdString();
    }
    // A sound the bundle has is played from the bundle.
    sounds.clear();
    // A name the bundle has resolves under the :/sounds/ resource prefix.
    push({{"sound", "bubble.wav"}});
    EXPECT_EQ(sounds, QStringList{":/sounds/bubble.wav"});

    // No alert text and no badge: no alert, badge untouched.
    app.setApplicationIconBadgeNumber(2);
    // With no alert text and no badge, no card is made and the badge stays at 2.
    push({{"sound", "default"}});
    EXPECT_EQ(platform::CloudBackend::shared().currentAlert(), nullptr);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 2);
}

TEST_F(PushDisplay, DoesNothingWhileNotActive)
{
    // The app never became active, so nothing is shown, set or requested.
    push({{"alert", "Hello"}, {"badge", 3}});
    EXPECT_EQ(platform::CloudBackend::shared().currentAlert(), nullptr);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(sounds.isEmpty());
}

// A flood of alerts opens one box at a time; of those that arrive while it is
// open, the newest few wait and open one after the other as each is closed.
TEST_F(PushDisplay, OneAlertAtATimeWithTheNewestFewWaitingBehindIt)
{
    app.becomeActive();
    // All 1000 arrive while the card for Alert 0 is still open.
    for (int i = 0; i < 1000; ++i)
        push({{"alert", QStringLiteral("Alert %1").arg(i)}});
    EXPECT_EQ(window.findChildren<platform::AlertCard*>().size(), 1);
    const int waiting = platform::CloudBackend::kMaxWaitingAlerts;
    // Only kMaxWaitingAlerts of the later pushes wait; older waiting ones give way as newer ones
    // arrive.
    EXPECT_EQ(platform::CloudBackend::shared().waitingAlerts(), waiting);

    QStringList shown;
    // Clicking a card's button closes it, and the next waiting alert becomes current; the loop
    // ends when none is left.
    while (platform::AlertCard* alert = platform::CloudBackend::shared().currentAlert()) {
        // Stops the loop if cards keep coming: at most one shown card plus the waiting ones are
        // allowed.
        ASSERT_LE(shown.size(), waiting);
        shown.append(alert->text());
        alert->buttons().first()->click();
        // Flushes deferred deletions so the closed card is gone before the window's children are
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_LE(window.findChildren<platform::AlertCard*>().size(), 1);
    }
    // For a limit of 3, this builds Alert 0, then Alerts 997, 998 and 999.
    QStringList expected{"Alert 0"};
    for (int i = 1000 - waiting; i < 1000; ++i)
        expected.append(QStringLiteral("Alert %1").arg(i));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(platform::CloudBackend::shared().waitingAlerts(), 0);
}

// A long alert shows its beginning, cut at a whole character, in lines that fit
// inside the game's window, however the text is made.
TEST_F(PushDisplay, ALongAlertIsCutAndBrokenIntoLinesInsideTheWindow)
{
    app.becomeActive();
    // Used by the joined-emoji case below.
    const QString family
        = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    // Sizes: 65536 W's; 18 characters times 3641, or 65538; 5 times 2000, or 10000; all far past
    // the cut.
    const struct {
        const char* name;
        QString text;
        bool unbroken; // no spaces or line breaks of its own
    } cases[] = {
        {"one 64 KiB word", QString(64 * 1024, QLatin1Char('W')), true},
        {"64 KiB of words", QStringLiteral("sticks and stones ").repeated(3641), false},
        {"2000 line breaks", QStringLiteral("line\n").repeated(2000), false},
        {"emoji joined by zero-width joiners", family.repeated(2000), true},
        {"accents on every letter", QString::fromUtf8("e\xCC\x81").repeated(4000), true},
    };
    const int maxLines = platform::CloudBackend::kMaxAlertLines;
    // A narrow and a wide window, since where lines break depends on the width.
    for (const QSize size : {QSize(320, 568), QSize(768, 1024)}) {
        window.setFixedSize(size);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " in " << size.width() << " wide");
            push({{"alert", c.text}});
            platform::AlertCard* alert = platform::CloudBackend::shared().currentAlert();
            ASSERT_NE(alert, nullptr);
            const QString shown = alert->text();
            const QStringList lines = shown.split(QLatin1Char('\n'));
            EXPECT_LE(lines.size(), maxLines);
            // The allowance of maxLines covers the newlines between at most maxLines lines, which
            // is maxLines minus 1, plus the one ellipsis.
            EXPECT_LE(shown.size(), platform::CloudBackend::kMaxAlertCharacters + maxLines);
            // U+2026, the ellipsis, marks that the text was cut.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
            const QFontMetrics metrics(alert->font());
            for (const QString& line : lines)
                EXPECT_LT(metrics.horizontalAdvance(line), size.width()) << line.toStdString();
            EXPECT_LE(alert->width(), size.width());
            EXPECT_LE(alert->height(), size.height());
            if (c.unbroken) {
                // What is left once the breaks are taken out is the text's own start,
                // ending between two whole characters.
                QString start = shown;
                // Only breaks inserted by wrapping are removed, as unbroken texts have none of
                // their own.
                start.remove(QLatin1Char('\n'));
                // Drops the trailing ellipsis, leaving only characters taken from the text.
                start.chop(1);
                EXPECT_TRUE(c.text.startsWith(start));
                // The cut must fall on a grapheme boundary, so it never splits a joined sequence
                // or parts an accent from its letter.
                QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, c.text);
                characters.setPosition(start.size());
                EXPECT_TRUE(characters.isAtBoundary()) << start.size();
            }
            // Closes this card so the next case's push becomes the current alert.
            alert->buttons().first()->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The badge takes a whole number from 0 up; anything else in its place leaves
// the badge as it was and is logged.
TEST_F(PushDisplay, BadgeTakesOnlyASmallNonNegativeWholeNumber)
{
    app.becomeActive();
    const struct {
        const char* json;
        // 99999 is taken and 100000 refused, so the upper limit lies between them; 7.0 counts as
        // whole, while 2.5, negatives, booleans, strings, arrays and null are refused.
        int badge; // -1: refused
    } cases[] = {
        {"5", 5},
        {"0", 0},
        {"99999", 99999},
        {"7.0", 7},
        {"100000", -1},
        {"2147483648", -1},
        {"1e308", -1},
        {"-1", -1},
        {"2.5", -1},
        {"true", -1},
        {"\"5\"", -1},
        {"[3]", -1},
        {"null", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Parsed from raw JSON so that forms such as 7.0, 1e308 and 2147483648 reach the delegate
        // as the channel decodes them.
        const std::optional<QVariantMap> payload
            = platform::PushChannel::parsePayload(QByteArray(R"({"aps":{"badge":)") + c.json + "}}");
        ASSERT_TRUE(payload);
        // Reset to 3 for each case, so a refusal shows as the badge staying at 3.
        app.setApplicationIconBadgeNumber(3);
        // Collects log output for this case only.
        LogCapture log;
        AppDelegate::shared().application_didReceiveRemoteNotification(app, *payload);
        EXPECT_EQ(app.applicationIconBadgeNumber(), c.badge < 0 ? 3 : c.badge);
        // A refusal is logged, and an accepted value is not.
        EXPECT_EQ(log.contains("\"badge\" ignored"), c.badge < 0);
    }
}

TEST(ConversionReport, AskedAtEveryLaunchSentUntilOneHasGoneThrough)
{
    ScopedDataFolder folder;
    const QString reports = platform::ConversionReporter::reportsFile();
    // A report that cannot be written has not gone through: the next launch tries again.
    QDir().mkpath(reports);
    // With a directory at the reports path, this write fails, so the report counts as not gone
    // through.
    platform::ConversionReporter::reportWithConversionID_label_value_isRepeatable("123", "abc", "0.00", false);
    // Removing the directory lets the following launches write.
    QDir().rmdir(reports);
    // Three more launches: the first writes the report, and the other two see that it went through
    // and add nothing.
    for (int launch = 0; launch < 3; ++launch)
        platform::ConversionReporter::reportWithConversionID_label_value_isRepeatable("123", "abc", "0.00", false);
    const QStringList lines = readLines(reports);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(lines.first().toUtf8()).object().value("value").toString(), "0.00");
    // The conversion ID must not appear in the written line.
    EXPECT_FALSE(lines.first().contains("123")); // identifiers stay out of the files
}

TEST(RatingPrompt, CountsLaunchesAndAsksOnlyOnceItsConditionsAreMet)
{
    ScopedDataFolder folder;
    platform::Window window;
    Application app;
    app.setWindow(&window);
    window.show(); // the request comes up over the game's window
    QList<QUrl> opened;
    // URLs are collected instead of opened, and reported as opened.
    Application::setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    auto& rating = platform::RatingPrompt::sharedInstance();
    // Zero days, so only the count of 5 uses decides when the prompt comes up.
    rating.setDaysUntilPrompt(0.0);
    rating.setUsesUntilPrompt(5);
    rating.setSignificantEventsUntilPrompt(-1);
    rating.setTimeBeforeReminding(3.0);
    rating.setDebug(false);
    // Four uses, one short of five, so no dialog yet.
    for (int use = 1; use <= 4; ++use)
        rating.appLaunched(true);
    // Lets anything appLaunched queued run before the dialog is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(rating.useCount(), 4);
    EXPECT_EQ(rating.dialog(), nullptr);

    // The fifth use meets the condition, and the dialog comes up over the shown window.
    rating.appLaunched(true);
    QCoreApplication::processEvents();
    ASSERT_NE(rating.dialog(), nullptr);
    EXPECT_TRUE(rating.dialog()->isVisible());
    EXPECT_EQ(rating.dialog()->findChildren<QPushButton*>().size(), 3);

    // Remind later holds the request back for three days.
    rating.remindLaterChosen();
    // Closed after remind later was chosen, so the three-day wait now holds the conditions unmet.
    rating.dialog()->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rating.ratingConditionsHaveBeenMet());

    // Rate now opens the product's page and ends the asking.
    rating.rateApp();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().scheme(), "https");
    // Even with no waiting time left, the conditions stay unmet once the player has rated.
    rating.setTimeBeforeReminding(0.0);
    EXPECT_FALSE(rating.ratingConditionsHaveBeenMet());
    Application::setUrlOpener({});
}

// Counts kept in rating.ini by the player's hand or a long life stop at the
// largest count instead of running over into negatives.
TEST(RatingPrompt, CountsAtTheirLargestStayThere)
{
    ScopedDataFolder folder;
    auto& rating = platform::RatingPrompt::sharedInstance();
    // Records this version's counts first, so the values written next are read under the same
    // version and kept.
    rating.appLaunched(false); // this version's counts
    {
        // The block ends the QSettings object, which writes the values out before the prompt reads
        // the file.
        QSettings ini(folder.file("rating.ini"), QSettings::IniFormat);
        ini.setValue("uses", std::numeric_limits<int>::max());
        ini.setValue("events", std::numeric_limits<int>::max());
    }
    // Adding one to the largest int must stay at the largest int instead of wrapping to a
    // negative.
    rating.appLaunched(false);
    rating.userDidSignificantEvent(false);
    EXPECT_EQ(rating.useCount(), std::numeric_limits<int>::max());
    EXPECT_EQ(QSettings(folder.file("rating.ini"), QSettings::IniFormat).value("events").toInt(),
        std::numeric_limits<int>::max());
}

} // namespace
