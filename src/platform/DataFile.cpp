#include "platform/DataFile.h"

#include "platform/JsonLines.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace platform {
namespace {

void reportDamaged(
    const QString& path, const QString& problem, const QLoggingCategory& area, const QString& what, IfDamaged ifDamaged)
{
    const QString kept = ifDamaged == IfDamaged::KeepAside ? keepDamagedAside(path) : QString();
    if (kept.isEmpty())
        log(area, QStringLiteral("%1 cannot be read: %2").arg(what, problem));
    else
        log(area, QStringLiteral("%1 cannot be read: %2; kept as %3").arg(what, problem, kept));
}

} // namespace

QString damagedFileName(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QStringLiteral("-%1").arg(n);
    return target;
}

QString keepDamagedAside(const QString& path)
{
    const QString target = damagedFileName(path);
    return QFile::rename(path, target) ? target : QString();
}

std::optional<QJsonObject> readJsonFile(
    const QString& path, const QLoggingCategory& area, const QString& what, IfDamaged ifDamaged, bool* missing)
{
    QFile file(path);
    if (missing)
        *missing = !file.exists();
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable is not damaged: the file may be fine once it can be opened.
        log(area, QStringLiteral("%1 cannot be read: %2").arg(what, file.errorString()));
        return std::nullopt;
    }
    QString problem;
    const std::optional<QJsonObject> read = parseJsonObject(file.readAll(), &problem);
    file.close();
    if (!read)
        reportDamaged(path, problem, area, what, ifDamaged);
    return read;
}

bool checkIniFile(const QString& path, const QLoggingCategory& area, const QString& what)
{
    if (!QFileInfo::exists(path))
        return true;
    {
        QSettings probe(path, QSettings::IniFormat);
        // The file is parsed on first access; only then does its status tell.
        probe.childKeys();
        if (probe.status() != QSettings::FormatError)
            return true;
    }
    reportDamaged(path, QStringLiteral("it is not a well-formed INI file"), area, what, IfDamaged::KeepAside);
    return !QFileInfo::exists(path);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, const QLoggingCategory& area,
    const QString& what, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    // Unbuffered, so that what write() answers is what reached the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        log(area, QStringLiteral("%1 cannot be saved: %2").arg(what, file.errorString()));
        return false;
    }
    if (permissions.toInt() != 0)
        file.setPermissions(permissions);
    // A short write (a full disk, a size limit) is no error to the save file by
    // itself: it would commit the cut-off bytes in place of the whole old file.
    if (file.write(bytes) != bytes.size())
        file.cancelWriting();
    if (!file.commit()) {
        log(area, QStringLiteral("%1 cannot be saved: %2").arg(what, file.errorString()));
        return false;
    }
    return true;
}

bool writeJsonFile(const QString& path, const QJsonObject& object, const QLoggingCategory& area, const QString& what,
    QJsonDocument::JsonFormat format, QFileDevice::Permissions permissions)
{
    return writeFileAtomically(path, QJsonDocument(object).toJson(format), area, what, permissions);
}

} // namespace platform
