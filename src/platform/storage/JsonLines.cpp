/*
 * Appends compact JSON objects to a file, one per line, after opening it through openForAppending.
 * It also parses raw bytes into a JSON object, and when that fails it can give the reason as text
 * for a log.
 */
#include "platform/storage/JsonLines.h"

#include "platform/storage/DataFile.h"

#include <QFile>
#include <QJsonDocument>

namespace platform {

bool appendJsonLine(const QString& path, const QJsonObject& line, const QLoggingCategory& area, const QString& what)
{
    QFile file;
    if (!openForAppending(file, path, area, what))
        return false;
    // Compact output holds no newline of its own, so the added '\n' keeps each record on exactly
    // one line.
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // Success needs every byte written and the flush to pass.
    return file.write(bytes) == bytes.size() && file.flush();
}

std::optional<QJsonObject> parseJsonObject(const QByteArray& bytes, QString* problem)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (doc.isObject())
        return doc.object();
    // problem may be null; then the reason is not built at all.
    if (problem) {
        // A well-formed file of the wrong shape parses without error; the
        // parser's "no error occurred" would say nothing.
        if (error.error != QJsonParseError::NoError)
            *problem = QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
        else if (doc.isArray())
            *problem = QStringLiteral("it holds a JSON array, not an object");
        else
            *problem = QStringLiteral("it holds no JSON object");
    }
    return std::nullopt;
}

} // namespace platform
