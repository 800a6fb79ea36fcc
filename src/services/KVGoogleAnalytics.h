#pragma once
#include <QString>
#include <QVariantMap>
#include <optional>

// The game's one door to analytics: every screen view and event goes through here.
// Class operations only; what lasts between calls lives in the analytics client.
class KVGoogleAnalytics {
public:
    KVGoogleAnalytics() = delete;

    static void ga_inicializeWithTrackingId(const QString& trackingId);
    static void ga_allowIDFACollection(bool allow);
    static void ga_trackApplicationLauchingWithOptions(const QVariantMap& launchOptions);
    static void ga_trackScreen(const QString& screenName);
    static void ga_trackEventWith_action_label_value(
        const QString& category, const QString& action, const QString& label, std::optional<qint64> value);
    static void ga_trackEventWith_action_label(const QString& category, const QString& action, const QString& label);
    static void ga_trackEventWith_action(const QString& category, const QString& action);
};
