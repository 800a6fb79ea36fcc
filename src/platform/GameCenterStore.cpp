/*
 * Reads and writes the whole Game Center record as one JSON object in the data folder's
 * GameCenter.json.
 */
#include "platform/GameCenterStore.h"

#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace platform {
namespace {

QString storePath()
{
    return dataPath(QStringLiteral("GameCenter.json"));
}

} // namespace

QJsonObject readGameCenterStore()
{
    // A file that is missing or cannot be read yields an empty object.
    return readJsonFile(storePath(), lcGameCenter(), QStringLiteral("Game Center data")).value_or(QJsonObject());
}

bool writeGameCenterStore(const QJsonObject& store)
{
    return writeJsonFile(storePath(), store, lcGameCenter(), QStringLiteral("Game Center data"));
}

} // namespace platform
