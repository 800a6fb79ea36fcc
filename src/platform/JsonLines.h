#pragma once
#include <QJsonObject>
#include <QString>

namespace platform {

// Appends one JSON line to a file of the data folder; false when it did not go through.
bool appendJsonLine(const QString& path, const QJsonObject& line);

} // namespace platform
