#include "platform/GameCenterStore.h"

#include "platform/DataFolder.h"
#include "platform/JsonLines.h"
#include "platform/Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace platform {
namespace {

QString storePath()
{
    return dataPath(QStringLiteral("GameCenter.json"));
}

} // namespace

QJsonObject readGameCenterStore()
{
    QFile file(storePath());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Game Center data cannot be read: %1").arg(file.errorString()));
        return {};
    }
    QString problem;
    const std::optional<QJsonObject> read = parseJsonObject(file.readAll(), &problem);
    file.close();
    if (read)
        return *read;
    // Keep the damaged file aside rather than writing over it.
    const QString aside = storePath() + QStringLiteral(".damaged");
    QFile::remove(aside);
    QFile::rename(storePath(), aside);
    log(QStringLiteral("Game Center data was damaged (%1); kept as %2").arg(problem, aside));
    return {};
}

bool writeGameCenterStore(const QJsonObject& store)
{
    QSaveFile file(storePath());
    if (!file.open(QIODevice::WriteOnly)) {
        log(QStringLiteral("Game Center data cannot be written: %1").arg(file.errorString()));
        return false;
    }
    file.write(QJsonDocument(store).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        log(QStringLiteral("Game Center data cannot be written: %1").arg(file.errorString()));
        return false;
    }
    return true;
}

} // namespace platform
