/*
 * Holds the social network's application identifier in one process-wide object and records each
 * activation as one JSON line in the data folder, giving the event name and the UTC time with
 * milliseconds. Nothing is recorded until setDefaultAppID has given a non-empty identifier.
 */
#include "platform/clients/SocialClient.h"

#include "platform/storage/DataFolder.h"
#include "platform/storage/JsonLines.h"
#include "platform/system/Log.h"
#include "platform/system/ServiceCalls.h"

#include <QDateTime>
#include <QJsonObject>

namespace platform {

SocialClient& SocialClient::shared()
{
    static SocialClient client;
    return client;
}

QString SocialClient::activationsFile()
{
    return dataPath(QStringLiteral("social-activations.jsonl"));
}

void SocialClient::setDefaultAppID(const QString& appId)
{
    recordServiceCall(QStringLiteral("social:setDefaultAppID"));
    m_appId = appId;
}

void SocialClient::activateApp()
{
    recordServiceCall(QStringLiteral("social:activateApp"));
    const QJsonObject activation{{QStringLiteral("event"), QStringLiteral("activateApp")},
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
    // An empty identifier and a failed append end in the same log line; the identifier itself is
    // never written to the file.
    if (m_appId.isEmpty()
        || !appendJsonLine(activationsFile(), activation, lcSocial(), QStringLiteral("Social activations")))
        log(lcSocial(), QStringLiteral("Social network: activation not recorded"));
}

} // namespace platform
