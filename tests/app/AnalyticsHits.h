#pragma once
#include "platform/AnalyticsClient.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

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
