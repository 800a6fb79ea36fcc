/*
 * A thin static layer over the shared analytics client. Initialization configures the client and
 * creates its default tracker. Every later call fetches that tracker and does nothing while it is
 * missing, so calls made before initialization are lost rather than queued. The shorter event
 * overloads all end in the one with label and value, passing an empty label and no value where
 * they have none.
 */
#include "services/KVGoogleAnalytics.h"

#include "platform/clients/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "services/AnalyticsWords.h"

using platform::AnalyticsClient;

namespace {
// Errors only; the client's own default is warnings.
constexpr int kLogLevelErrors = 1;
// Passed to the client as its dispatch interval, in seconds.
constexpr double kDispatchSeconds = 20.0;
} // namespace

void KVGoogleAnalytics::ga_inicializeWithTrackingId(const QString& trackingId)
{
    AnalyticsClient& client = AnalyticsClient::sharedInstance();
    client.setTrackUncaughtExceptions(true);
    client.setDispatchInterval(kDispatchSeconds);
    client.setLogLevel(kLogLevelErrors);
    // The first tracker made is the client's default, which every later call uses.
    client.trackerWithTrackingId(trackingId);
}

void KVGoogleAnalytics::ga_allowIDFACollection(bool allow)
{
    // Before initialization there is no default tracker, and the setting is not kept.
    if (auto* tracker = AnalyticsClient::sharedInstance().defaultTracker())
        tracker->setAllowIDFACollection(allow);
}

void KVGoogleAnalytics::ga_trackApplicationLauchingWithOptions(const QVariantMap& launchOptions)
{
    // A push outranks a reminder when the options hold both.
    QString action = AnalyticsWords::ActionOrganic;
    // With neither notification key present, the launch counts as organic.
    if (launchOptions.contains(platform::LaunchOptionsRemoteNotificationKey))
        action = AnalyticsWords::ActionRemote;
    else if (launchOptions.contains(platform::LaunchOptionsLocalNotificationKey))
        action = AnalyticsWords::ActionLocal;
    ga_trackEventWith_action(AnalyticsWords::CategoryLaunch, action);
}

void KVGoogleAnalytics::ga_trackScreen(const QString& screenName)
{
    auto* tracker = AnalyticsClient::sharedInstance().defaultTracker();
    if (!tracker)
        return;
    tracker->set(platform::AnalyticsTracker::ScreenNameField, screenName);
    tracker->send(AnalyticsClient::screenView());
}

void KVGoogleAnalytics::ga_trackEventWith_action_label_value(
    const QString& category, const QString& action, const QString& label, std::optional<qint64> value)
{
    auto* tracker = AnalyticsClient::sharedInstance().defaultTracker();
    if (!tracker)
        return;
    tracker->send(AnalyticsClient::event(category, action, label, value));
}

void KVGoogleAnalytics::ga_trackEventWith_action_label(
    const QString& category, const QString& action, const QString& label)
{
    ga_trackEventWith_action_label_value(category, action, label, std::nullopt);
}

void KVGoogleAnalytics::ga_trackEventWith_action(const QString& category, const QString& action)
{
    // Passes an empty label and no value, just as the overload with a label passes no value.
    ga_trackEventWith_action_label_value(category, action, QString(""), std::nullopt);
}
