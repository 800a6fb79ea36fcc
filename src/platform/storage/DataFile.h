#pragma once
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QString>
#include <QVariantMap>
#include <optional>

// Reading and writing the game's small JSON and INI files. A file the game cannot
// make sense of is never written over: it is moved aside as NAME.damaged-TIMESTAMP
// (UTC, to the millisecond; "-2", "-3"... when that name is taken), the same form the
// records store uses, so a player or a support request can still look at it. One
// line is logged for it, in the file's area: "WHAT cannot be read: PROBLEM; kept as
// NAME.damaged-TIMESTAMP". Writing goes through a save file, so a crash mid-write
// leaves the old file whole.
//
// A data file is never reached through a link, for reading, writing or appending:
// a link in its place could steer the game onto any file of the player's. Such a
// link is moved aside as damaged (the link itself, not what it points to), and new
// files are made without following one. A problem that stays (a folder in the way,
// a full disk) is logged once, not at every try, and again only when it changes.
namespace platform {

// What to do with a file that is there but cannot be read as it should.
enum class IfDamaged {
    KeepAside,   // move it out of the way, so the game starts that file afresh
    LeaveInPlace // bundled, read-only files: only say so
};

// A free name for keeping `path` aside as damaged, stamped with the current time.
QString damagedFileName(const QString& path);

// Moves `path` (a link itself, when it is one) to damagedFileName(path); the new
// name, or empty when it stayed.
QString keepDamagedAside(const QString& path);

// Moves a link found at `path` aside as damaged (logged as WHAT): whatever opens
// the path next makes a file of its own there. True when a link was there.
bool keepLinkOut(const QString& path, const QLoggingCategory& area, const QString& what);

// Moves aside as damaged (logged as WHAT) a link, or a pipe, socket or device, found
// at `path`: none of them is a file of the game's, and opening a pipe would wait
// for a writer that never comes. True when one was there.
bool keepNonFileOut(const QString& path, const QLoggingCategory& area, const QString& what);

// The largest data file the game reads, far beyond any it writes: a larger one is
// damaged (or planted) and set aside unread rather than held in memory and parsed.
constexpr qint64 kMaxDataFileBytes = 4 * 1024 * 1024;

// What lies at a data file's path, looked at without following a link.
enum class DataFileKind {
    Missing,  // nothing: the file is made afresh
    File,     // a file of its own
    SetAside, // a link, pipe, socket, device or oversized file was there; it is kept
              // aside as damaged and the path is free
    InTheWay  // a folder, a link that could not be moved, or other: not used (logged)
};
DataFileKind inspectDataFile(const QString& path, const QLoggingCategory& area, const QString& what);

// Makes the folder `relative` (such as "crashes/sent") inside the data folder, one
// level at a time, and answers whether every level is a folder of the player's own.
// A link at any level is kept aside as damaged and a folder made in its place, so
// nothing done inside reaches a folder elsewhere; anything else in the way is
// logged (once) and the folder is not used.
bool makeDataSubfolder(const QString& relative, const QLoggingCategory& area);

// Logs `line` in `area` unless it is the last line logged about `subject`: a save
// that keeps failing for one reason says so once.
void logOnce(const QLoggingCategory& area, const QString& subject, const QString& line);
// The next problem with `subject` is news again (it worked in between).
void forgetLogged(const QString& subject);

// The JSON object that the file at `path` holds. None when the file is missing
// (quietly; `missing` tells), cannot be opened, or is damaged: not JSON, or JSON of
// another shape.
std::optional<QJsonObject> readJsonFile(const QString& path, const QLoggingCategory& area, const QString& what,
    IfDamaged ifDamaged = IfDamaged::KeepAside, bool* missing = nullptr);

// Up to `limit` bytes of the data file at `path`, or none when it is missing, not a
// file or cannot be opened.
std::optional<QByteArray> readDataFile(
    const QString& path, qint64 limit, const QLoggingCategory& area, const QString& what);

// Looks at the INI file at `path` before settings are opened on it; a damaged one
// is moved aside. False only when it is damaged and still in the way.
bool checkIniFile(const QString& path, const QLoggingCategory& area, const QString& what);

// Replaces the file at `path` with `bytes` whole, or leaves it as it was and logs
// "WHAT cannot be saved: REASON".
bool writeFileAtomically(const QString& path, const QByteArray& bytes, const QLoggingCategory& area,
    const QString& what, QFileDevice::Permissions permissions = {});

bool writeJsonFile(const QString& path, const QJsonObject& object, const QLoggingCategory& area, const QString& what,
    QJsonDocument::JsonFormat format = QJsonDocument::Indented, QFileDevice::Permissions permissions = {});

// Opens the log file at `path` for appending, made for the player alone when new
// (a link in its place is kept aside first). False, with the reason in `problem`,
// when it cannot be; that is for the caller to log.
bool openForAppending(
    QFile& file, const QString& path, const QLoggingCategory& area, const QString& what, QString* problem = nullptr);

// How long a save waits for another game's lock on its file before it gives up,
// keeping its changes for the next save.
constexpr int kLockWaitMs = 1500;

// An INI file of the data folder, read whole when opened and replaced whole on
// save(). A save takes the file's lock (NAME.lock, as other copies of the game take
// it) for at most kLockWaitMs; a lock nobody holds any more is removed; a folder,
// link or anything else in the lock's place is kept aside as damaged; the temporary
// files of saves killed long ago are cleared away. A failed save keeps the changes,
// so the next save tries them again. A file that is there but cannot be read is
// left as it is and never saved over; values in it that cannot be read back are
// dropped, after a copy of the file as it was is kept as damaged.
class IniFile {
public:
    IniFile(const QString& path, const QLoggingCategory& area, const QString& what);

    QVariant value(const QString& key, const QVariant& fallback = {}) const { return m_values.value(key, fallback); }
    bool contains(const QString& key) const { return m_values.contains(key); }
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Whether there are changes that no save has written yet.
    bool hasChanges() const { return m_changed; }
    // Writes the changes, if any; false (logged once per cause) when they stay unsaved.
    bool save();

    QString path() const { return m_path; }

private:
    QString writeValues() const;

    QString m_path;
    const QLoggingCategory* m_area;
    QString m_what;
    QVariantMap m_values;
    bool m_changed = false;
    bool m_unwritable = false; // unreadable or not a file: never saved over
};

} // namespace platform
