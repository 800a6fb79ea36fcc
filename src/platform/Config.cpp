/*
 * Reads the game's bundled JSON config files, found in the resources as ":/config/NAME.json", and
 * keeps each one, by name, in a cache that lasts as long as the process and is guarded by a mutex.
 * configValue reads one key as a string, and configList reads it as a list of strings. A missing
 * key gives an empty string or an empty list.
 */
#include "platform/Config.h"

#include "platform/JsonLines.h"
#include "platform/Log.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace platform {
namespace {

QJsonObject load(const QString& name)
{
    static QMutex mutex;
    static QHash<QString, QJsonObject> cache;
    QMutexLocker lock(&mutex);
    const auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QJsonObject object;
    QFile file(QStringLiteral(":/config/%1.json").arg(name));
    if (file.open(QIODevice::ReadOnly)) {
        QString problem;
        if (const std::optional<QJsonObject> read = parseJsonObject(file.readAll(), &problem))
            object = *read;
        else
            log(QStringLiteral("Config %1 cannot be read: %2").arg(name, problem));
    } else {
        log(QStringLiteral("Config %1 is missing").arg(name));
    }
    // A missing or unreadable file is cached too, as an empty object, so its log line is written
    // only once and later calls never touch the file again.
    cache.insert(name, object);
    return object;
}

} // namespace

QString configValue(const QString& name, const QString& key)
{
    return load(name).value(key).toString();
}

QStringList configList(const QString& name, const QString& key)
{
    QStringList out;
    // An array element that is not a string is added as an empty string, so the list keeps the
    // array's length.
    for (const QJsonValue& v : load(name).value(key).toArray())
        out.append(v.toString());
    return out;
}

} // namespace platform
