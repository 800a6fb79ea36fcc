/*
 * Appends compact single-line JSON records and reports success only when every byte was written
 * and flushed.
 */
#include "platform/JsonLines.h"

#include <QFile>
#include <QJsonDocument>

namespace platform {

bool appendJsonLine(const QString& path, const QJsonObject& line)
{
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return false;
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace platform
