/*
 * Reads bundled per-service JSON config resources and caches each parsed object by name behind a
 * mutex, so each file is read once per process. The two lookups then pull a string or a string
 * list by key. A missing or damaged file becomes an empty object, so every lookup on it returns
 * empty.
 */
#include "platform/storage/Config.h"

#include "platform/storage/DataFile.h"
#include "platform/system/Log.h"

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
    // Bundled files cannot be moved aside; a damaged one is only reported.
    bool missing = false;
    const QJsonObject object = readJsonFile(QStringLiteral(":/config/%1.json").arg(name), lcConfig(),
        QStringLiteral("Config %1").arg(name), IfDamaged::LeaveInPlace, &missing)
                                   .value_or(QJsonObject());
    if (missing)
        log(lcConfig(), QStringLiteral("Config %1 is missing").arg(name));
    // The empty object is cached too, so a missing file is logged only once.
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
    // An entry that is not a string is appended as an empty string.
    for (const QJsonValue& v : load(name).value(key).toArray())
        out.append(v.toString());
    return out;
}

} // namespace platform
