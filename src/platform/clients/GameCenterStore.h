#pragma once
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

namespace platform {

struct GameCenterError {
    QString localizedDescription;
    QVariantMap userInfo;
};

// The local player and the leaderboards, kept together in GameCenter.json in
// the data folder. A damaged file is kept aside and reads as empty.
QJsonObject readGameCenterStore();
bool writeGameCenterStore(const QJsonObject& store);

} // namespace platform
