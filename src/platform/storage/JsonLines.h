#pragma once
#include <QJsonObject>
#include <QLoggingCategory>
#include <QString>
#include <optional>

namespace platform {

// Appends one JSON line to a file of the data folder, never through a link (one in
// its place is kept aside, in `area`, as WHAT); false when it did not go through.
bool appendJsonLine(const QString& path, const QJsonObject& line, const QLoggingCategory& area, const QString& what);

// The JSON object that `bytes` hold; otherwise none, and `problem` says why in
// words fit for a log line (a syntax error and where, or what the file holds instead).
std::optional<QJsonObject> parseJsonObject(const QByteArray& bytes, QString* problem);

} // namespace platform
