/*
 * Analytics entry points used at launch, for screens and for events. Each body ignores its
 * arguments and returns at once, so calling them in any order has no effect.
 */
#include "app/KVGoogleAnalytics.h"

// Placeholder bodies until the analytics client lands.
void KVGoogleAnalytics::ga_inicializeWithTrackingId(const QString&) {}
void KVGoogleAnalytics::ga_allowIDFACollection(bool) {}
void KVGoogleAnalytics::ga_trackApplicationLauchingWithOptions(const QVariantMap&) {}
void KVGoogleAnalytics::ga_trackScreen(const QString&) {}
void KVGoogleAnalytics::ga_trackEventWith_action_label_value(const QString&, const QString&, const QString&,
                                                             std::optional<qint64>) {}
void KVGoogleAnalytics::ga_trackEventWith_action_label(const QString&, const QString&, const QString&) {}
void KVGoogleAnalytics::ga_trackEventWith_action(const QString&, const QString&) {}
