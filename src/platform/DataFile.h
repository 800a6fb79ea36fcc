#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QString>
#include <optional>

// Reading and writing the game's small JSON and INI files. A file the game cannot
// make sense of is never written over: it is moved aside as NAME.damaged-TIMESTAMP
// (UTC, to the millisecond; "-2", "-3"... when that name is taken), the same form the
// records store uses, so a player or a support request can still look at it. One
// line is logged for it, in the file's area: "WHAT cannot be read: PROBLEM; kept as
// NAME.damaged-TIMESTAMP". Writing goes through a save file, so a crash mid-write
// leaves the old file whole.
namespace platform {

// What to do with a file that is there but cannot be read as it should.
enum class IfDamaged {
    KeepAside,   // move it out of the way, so the game starts that file afresh
    LeaveInPlace // bundled, read-only files: only say so
};

// A free name for keeping `path` aside as damaged, stamped with the current time.
QString damagedFileName(const QString& path);

// Moves `path` to damagedFileName(path); the new name, or empty when it stayed.
QString keepDamagedAside(const QString& path);

// The JSON object that the file at `path` holds. None when the file is missing
// (quietly; `missing` tells), cannot be opened, or is damaged: not JSON, or JSON of
// another shape.
std::optional<QJsonObject> readJsonFile(const QString& path, const QLoggingCategory& area, const QString& what,
    IfDamaged ifDamaged = IfDamaged::KeepAside, bool* missing = nullptr);

// Looks at the INI file at `path` before settings are opened on it; a damaged one
// is moved aside. False only when it is damaged and still in the way.
bool checkIniFile(const QString& path, const QLoggingCategory& area, const QString& what);

// Replaces the file at `path` with `bytes` whole, or leaves it as it was and logs
// "WHAT cannot be saved: REASON".
bool writeFileAtomically(const QString& path, const QByteArray& bytes, const QLoggingCategory& area,
    const QString& what, QFileDevice::Permissions permissions = {});

bool writeJsonFile(const QString& path, const QJsonObject& object, const QLoggingCategory& area, const QString& what,
    QJsonDocument::JsonFormat format = QJsonDocument::Indented, QFileDevice::Permissions permissions = {});

} // namespace platform
