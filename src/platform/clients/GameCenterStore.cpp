/*
 * Reads and writes the one JSON file in the data folder that holds both the local player and the
 * leaderboards. A read that yields nothing gives an empty object, so callers can always read,
 * change and write it back.
 */
#include "platform/clients/GameCenterStore.h"

#include "platform/storage/DataFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/system/Log.h"

namespace platform {
namespace {

QString storePath()
{
    return dataPath(QStringLiteral("GameCenter.json"));
}

} // namespace

QJsonObject readGameCenterStore()
{
    return readJsonFile(storePath(), lcGameCenter(), QStringLiteral("Game Center data")).value_or(QJsonObject());
}

bool writeGameCenterStore(const QJsonObject& store)
{
    return writeJsonFile(storePath(), store, lcGameCenter(), QStringLiteral("Game Center data"));
}

} // namespace platform
