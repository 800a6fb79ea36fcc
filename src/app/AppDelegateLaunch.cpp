/*
 * Handles the application's lifecycle callbacks. At the first launch it starts the crash reporter,
 * then the cloud backend, push registration, local notifications, the rating prompt, analytics and
 * a conversion report, each keyed by values read from the config. The device token and incoming
 * pushes go to the same shared backend. Becoming active clears the icon badge and activates the
 * social client. Termination flushes player input and unsaved store changes.
 */
#include "app/AppDelegate.h"

#include "platform/clients/CloudBackend.h"
#include "platform/clients/ConversionReporter.h"
#include "platform/clients/CrashReporter.h"
#include "platform/clients/RatingPrompt.h"
#include "platform/clients/SocialClient.h"
#include "platform/storage/Config.h"
#include "platform/ui/Window.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVEndViewController.h"
#include "screens/KVGameViewController.h"
#include "services/KVGoogleAnalytics.h"
#include "services/KVLocalNotificationManager.h"

using platform::configValue;

namespace {
constexpr int kPushTypes
    = platform::NotificationTypeBadge | platform::NotificationTypeSound | platform::NotificationTypeAlert; // 7
constexpr double kDaysUntilPrompt = 7.0;
constexpr int kUsesUntilPrompt = 5;
// The rating prompt waits 7 days and 5 uses, and reminds again after 3 days.
constexpr int kSignificantEventsUntilPrompt = -1; // never holds the request back
constexpr double kDaysBeforeReminding = 3.0;
const QString kConversionValue = QStringLiteral("0.00");
} // namespace

bool AppDelegate::application_didFinishLaunchingWithOptions(
    platform::Application& application, const QVariantMap& launchOptions)
{
    // A second launch callback configures nothing again but still reports success.
    if (m_launched)
        return true;
    m_launched = true;

    application.setStatusBarHidden(true);

    platform::CrashReporter::startWithAPIKey(configValue(QStringLiteral("crashreporter"), QStringLiteral("apiKey")));

    platform::CloudBackend& backend = platform::CloudBackend::shared();
    // Credentials are set before trackAppOpened and before push registration, because the token
    // callback below saves through this same backend's current installation.
    backend.setApplicationId_clientKey(configValue(QStringLiteral("backend"), QStringLiteral("applicationId")),
        configValue(QStringLiteral("backend"), QStringLiteral("clientKey")));
    backend.trackAppOpenedWithLaunchOptions(launchOptions);

    configurarPushNotificationWithApplication_andOptions(application, launchOptions);

    KVLocalNotificationManager::generateAllLocalNotificaton();

    platform::RatingPrompt& rating = platform::RatingPrompt::sharedInstance();
    rating.setAppId(configValue(QStringLiteral("rating"), QStringLiteral("appId")));
    rating.setDaysUntilPrompt(kDaysUntilPrompt);
    rating.setUsesUntilPrompt(kUsesUntilPrompt);
    rating.setSignificantEventsUntilPrompt(kSignificantEventsUntilPrompt);
    rating.setTimeBeforeReminding(kDaysBeforeReminding);
    rating.setDebug(false);
    // Everything the prompt needs (app id, thresholds, debug off) is set before the launch is
    // counted.
    rating.appLaunched(true);

    KVGoogleAnalytics::ga_inicializeWithTrackingId(
        configValue(QStringLiteral("analytics"), QStringLiteral("trackingId")));
    KVGoogleAnalytics::ga_allowIDFACollection(true);
    KVGoogleAnalytics::ga_trackApplicationLauchingWithOptions(launchOptions);

    // The report is not repeatable and carries the fixed value "0.00".
    platform::ConversionReporter::reportWithConversionID_label_value_isRepeatable(
        configValue(QStringLiteral("conversion"), QStringLiteral("conversionId")),
        configValue(QStringLiteral("conversion"), QStringLiteral("label")), kConversionValue, false);

    return true;
}

void AppDelegate::configurarPushNotificationWithApplication_andOptions(
    platform::Application& application, const QVariantMap&)
{
    // Where the settings call exists, the alert, sound and badge types are registered first and
    // remote registration is a separate step; otherwise a single call takes the same types.
    if (application.respondsToUserNotificationSettings()) {
        application.registerUserNotificationSettings(kPushTypes);
        application.registerForRemoteNotifications();
    } else {
        application.registerForRemoteNotificationTypes(kPushTypes);
    }
}

// Called once the push registration above succeeds; the saved installation is what lets the
// backend address this device.
void AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(
    platform::Application&, const QByteArray& deviceToken)
{
    platform::Installation& installation = platform::CloudBackend::shared().currentInstallation();
    installation.setDeviceTokenFromData(deviceToken);
    installation.saveInBackground();
}

void AppDelegate::application_didReceiveRemoteNotification(platform::Application&, const QVariantMap& userInfo)
{
    platform::CloudBackend::shared().handlePush(userInfo);
}

void AppDelegate::applicationDidBecomeActive(platform::Application& application)
{
    // Returning to the foreground always clears the badge, whatever pushes raised it.
    application.setApplicationIconBadgeNumber(0);
    platform::SocialClient& social = platform::SocialClient::shared();
    social.setDefaultAppID(configValue(QStringLiteral("social"), QStringLiteral("appId")));
    social.activateApp();
}

// Leaving the foreground changes nothing: a running match keeps going and
// everything was saved when it changed.
void AppDelegate::applicationWillResignActive(platform::Application&) { }
void AppDelegate::applicationDidEnterBackground(platform::Application&) { }
void AppDelegate::applicationWillEnterForeground(platform::Application&) { }

// Every way out of the game ends here: the window closed, a quit, a signal. A name
// the player is still typing, a match that ended under the pause screen, and what
// a busy store has not taken yet are saved now.
void AppDelegate::applicationWillTerminate(platform::Application&)
{
    // Without a window nothing is saved here, not even pending store changes.
    if (!m_window)
        return;
    // These run before the store check, so anything they put into the context is included in the
    // single save below.
    for (KVEndViewController* end : m_window->findChildren<KVEndViewController*>())
        end->endEditingBeforeQuit();
    for (KVGameViewController* game : m_window->findChildren<KVGameViewController*>())
        game->keepFinishedMatchBeforeQuit();
    KVCoreDataManager& store = KVCoreDataManager::shared();
    // A missing context or one without changes skips the save.
    if (store.context() && store.context()->hasChanges())
        store.saveCoreData();
}
