#pragma once
// What the game hands to analytics, read two ways: the hits still queued, in
// short lines, and the hits that went out, as written to the hits file.
#include "platform/clients/AnalyticsClient.h"
#include "services/KVGoogleAnalytics.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>

// What the game has queued since the last reset, one line a hit:
// "screen Main Screen", "event Main Menu/Play/label", or with a value
// "event Game/End Game//70".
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

// What went out: the queue is dispatched now and the hits file read back.
inline QList<QJsonObject> dispatchedHits()
{
    platform::AnalyticsClient::sharedInstance().dispatch();
    QList<QJsonObject> hits;
    QFile file(platform::AnalyticsClient::hitsFile());
    if (!file.open(QIODevice::ReadOnly))
        return hits;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            hits.append(QJsonDocument::fromJson(line).object());
    return hits;
}
