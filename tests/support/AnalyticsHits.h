#pragma once
// What the game has sent to analytics since the last reset, one line a hit:
// "screen Main Screen", "event Main Menu/Play/label", or with a value
// "event Game/End Game//70".
#include "platform/AnalyticsClient.h"
#include "services/KVGoogleAnalytics.h"

#include <QJsonObject>
#include <QStringList>

inline QStringList analyticsHits()
{
    QStringList out;
    for (const QJsonObject& hit : platform::AnalyticsClient::sharedInstance().queuedHits()) {
        if (hit.value("hitType").toString() == QLatin1String("screenview")) {
            out << QStringLiteral("screen ") + hit.value(platform::AnalyticsTracker::ScreenNameField).toString();
            continue;
        }
        QString line
            = QStringLiteral("event %1/%2/%3")
                  .arg(hit.value("category").toString(), hit.value("action").toString(), hit.value("label").toString());
        if (hit.contains("value"))
            line += QStringLiteral("/%1").arg(hit.value("value").toInteger());
        out << line;
    }
    return out;
}

// Forgets the hits so far and starts a tracker, as the game's start-up does.
inline void resetAnalytics()
{
    platform::AnalyticsClient::sharedInstance().resetForTesting();
    KVGoogleAnalytics::ga_inicializeWithTrackingId(QStringLiteral("tests"));
}
