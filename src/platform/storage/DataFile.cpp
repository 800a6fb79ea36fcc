#include "platform/storage/DataFile.h"

#include "platform/storage/DataFolder.h"
#include "platform/storage/JsonLines.h"
#include "platform/system/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void reportDamaged(
    const QString& path, const QString& problem, const QLoggingCategory& area, const QString& what, IfDamaged ifDamaged)
{
    const QString kept = ifDamaged == IfDamaged::KeepAside ? keepDamagedAside(path) : QString();
    if (kept.isEmpty())
        log(area, QStringLiteral("%1 cannot be read: %2").arg(what, problem));
    else
        log(area, QStringLiteral("%1 cannot be read: %2; kept as %3").arg(what, problem, kept));
}

// Opens a data file for reading without following a link and without waiting on
// a pipe laid in its place; -1 and errno when it cannot be.
int openForReading(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// A lock file nobody holds was left behind by a game killed while it saved, or by
// one on another machine sharing the home folder, whatever process or host it
// names: it is removed rather than waited on (Qt would wait half a minute for it
// to age). What is not a plain file cannot be a lock at all. Why the lock cannot
// be taken, or empty.
QString clearLock(const QString& lockPath, const QLoggingCategory& area)
{
    const QByteArray name = QFile::encodeName(lockPath);
    struct stat st { };
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? QString() : QStringLiteral("its lock %1: %2").arg(lockPath, systemError(errno));
    if (!S_ISREG(st.st_mode)) {
        // No game's lock: a careless hand or a hostile program left it, and it
        // would cost every save from now on. It goes aside like a damaged file.
        const QString kind = S_ISLNK(st.st_mode) ? QStringLiteral("a link")
            : S_ISDIR(st.st_mode)                ? QStringLiteral("a folder")
                                                 : QStringLiteral("not a file");
        const QString kept = keepDamagedAside(lockPath);
        if (kept.isEmpty())
            return QStringLiteral("its lock %1 is %2").arg(lockPath, kind);
        log(area, QStringLiteral("The lock %1 was %2; kept as %3").arg(lockPath, kind, kept));
        return {};
    }
    const int descriptor = openForReading(lockPath);
    if (descriptor < 0)
        return {}; // the lock itself says what is wrong
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.constData()) == 0)
        log(area, QStringLiteral("The lock %1 was left behind; removed").arg(lockPath));
    ::close(descriptor);
    return {};
}

// How old a temporary file of a save must be before it is taken for the leftover
// of a save that was killed: no save takes more than seconds.
constexpr qint64 kStaleTemporarySecs = 600;

// Clears away the temporary files (NAME.XXXXXX) and their locks (NAME.XXXXXX.lock)
// that saves of `path` killed half way left behind: only plain files of the
// player's, of exactly that shape, and old; run while the file's lock is held, so
// no save of another game is writing one.
void clearStaleTemporaries(const QString& path, const QLoggingCategory& area)
{
    const QFileInfo file(path);
    static const QRegularExpression ours(QStringLiteral("^\\.[A-Za-z0-9]{6}(\\.lock)?$"));
    const QDir folder = file.absoluteDir();
    const QString prefix = file.fileName();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString& name :
        folder.entryList({prefix + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!ours.match(name.mid(prefix.size())).hasMatch())
            continue;
        const QByteArray local = QFile::encodeName(folder.filePath(name));
        struct stat st { };
        if (::lstat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()
            || now - st.st_mtime < kStaleTemporarySecs)
            continue;
        if (::unlink(local.constData()) == 0)
            log(area, QStringLiteral("%1, left by a save that was cut short, was removed").arg(name));
    }
}

// Why the save could not write to the folder: the real reason when the disk says
// it, else in general words.
QString writeFailure(const QString& path)
{
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() == 0)
        return systemError(ENOSPC);
    if (disk.isValid() && disk.isReadOnly())
        return systemError(EROFS);
    return QStringLiteral("the file could not be written");
}

QMutex loggedMutex;
QHash<QString, QString>& lastLogged()
{
    static QHash<QString, QString> lines;
    return lines;
}

} // namespace

void logOnce(const QLoggingCategory& area, const QString& subject, const QString& line)
{
    {
        QMutexLocker lock(&loggedMutex);
        QString& last = lastLogged()[subject];
        if (last == line)
            return;
        last = line;
    }
    log(area, line);
}

void forgetLogged(const QString& subject)
{
    QMutexLocker lock(&loggedMutex);
    lastLogged().remove(subject);
}

QString damagedFileName(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    QString target = base;
    struct stat st { };
    // lstat: a dangling link is a name that is taken too.
    for (int n = 2; ::lstat(QFile::encodeName(target).constData(), &st) == 0; ++n)
        target = base + QStringLiteral("-%1").arg(n);
    return target;
}

QString keepDamagedAside(const QString& path)
{
    const QString target = damagedFileName(path);
    // rename() moves a link itself; QFile would not see a dangling one.
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0 ? target
                                                                                                     : QString();
}

namespace {

// Moves what is at `path` aside as damaged and says so, with the problem.
void keepAsideAndSay(const QString& path, const QLoggingCategory& area, const QString& what, const QString& problem)
{
    if (const QString kept = keepDamagedAside(path); !kept.isEmpty())
        log(area, QStringLiteral("%1 cannot be read: %2; kept as %3").arg(what, problem, kept));
    else
        logOnce(area, path, QStringLiteral("%1 cannot be read: %2, and it cannot be moved aside").arg(what, problem));
}

} // namespace

bool keepLinkOut(const QString& path, const QLoggingCategory& area, const QString& what)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    keepAsideAndSay(path, area, what, QStringLiteral("it is a link, which the game does not follow"));
    return true;
}

bool keepNonFileOut(const QString& path, const QLoggingCategory& area, const QString& what)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return false;
    if (S_ISLNK(st.st_mode))
        return keepLinkOut(path, area, what);
    keepAsideAndSay(path, area, what, QStringLiteral("it is a pipe, socket or device, not a file"));
    return true;
}

DataFileKind inspectDataFile(const QString& path, const QLoggingCategory& area, const QString& what)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return DataFileKind::Missing;
        logOnce(area, path, QStringLiteral("%1 cannot be read: %2").arg(what, systemError(errno)));
        return DataFileKind::InTheWay;
    }
    if (S_ISREG(st.st_mode) && st.st_size <= kMaxDataFileBytes)
        return DataFileKind::File;
    if (S_ISREG(st.st_mode)) {
        reportDamaged(path,
            QStringLiteral("it is too large (%1 bytes; the game's own are far below %2)")
                .arg(qint64(st.st_size))
                .arg(kMaxDataFileBytes),
            area, what, IfDamaged::KeepAside);
    } else if (S_ISDIR(st.st_mode)) {
        logOnce(area, path, QStringLiteral("%1 cannot be read or saved: a folder is in its place").arg(what));
        return DataFileKind::InTheWay;
    } else {
        keepNonFileOut(path, area, what);
    }
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 ? DataFileKind::SetAside : DataFileKind::InTheWay;
}

bool makeDataSubfolder(const QString& relative, const QLoggingCategory& area)
{
    QString path = dataFolder();
    for (const QString& level : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + level;
        const QString what = QStringLiteral("The folder %1").arg(path);
        keepLinkOut(path, area, what);
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST) {
            logOnce(area, path, QStringLiteral("%1 cannot be made: %2").arg(what, systemError(errno)));
            return false;
        }
        struct stat st { };
        if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
            logOnce(area, path,
                QStringLiteral("%1 is not used: something other than a folder of the player's is in its place")
                    .arg(what));
            return false;
        }
    }
    return true;
}

std::optional<QJsonObject> readJsonFile(
    const QString& path, const QLoggingCategory& area, const QString& what, IfDamaged ifDamaged, bool* missing)
{
    if (missing)
        *missing = false;
    if (ifDamaged == IfDamaged::KeepAside) {
        const DataFileKind kind = inspectDataFile(path, area, what);
        if (missing)
            *missing = kind == DataFileKind::Missing;
        if (kind != DataFileKind::File)
            return std::nullopt;
    } else if (!QFileInfo::exists(path)) {
        if (missing)
            *missing = true;
        return std::nullopt; // bundled files are the game's own and may well be links
    }
    QFile file(path);
    const int descriptor = ifDamaged == IfDamaged::KeepAside ? openForReading(path) : -1;
    const bool opened = ifDamaged == IfDamaged::KeepAside
        ? descriptor >= 0 && file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)
        : file.open(QIODevice::ReadOnly);
    if (!opened) {
        // Unreadable is not damaged: the file may be fine once it can be opened.
        const QString reason
            = descriptor < 0 && ifDamaged == IfDamaged::KeepAside ? systemError(errno) : file.errorString();
        logOnce(area, path, QStringLiteral("%1 cannot be read: %2").arg(what, reason));
        return std::nullopt;
    }
    QString problem;
    const std::optional<QJsonObject> read = parseJsonObject(file.readAll(), &problem);
    file.close();
    if (!read)
        reportDamaged(path, problem, area, what, ifDamaged);
    return read;
}

std::optional<QByteArray> readDataFile(
    const QString& path, qint64 limit, const QLoggingCategory& area, const QString& what)
{
    if (inspectDataFile(path, area, what) != DataFileKind::File)
        return std::nullopt;
    const int descriptor = openForReading(path);
    QFile file;
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    return file.read(limit);
}

bool checkIniFile(const QString& path, const QLoggingCategory& area, const QString& what)
{
    const DataFileKind kind = inspectDataFile(path, area, what);
    if (kind != DataFileKind::File)
        return kind != DataFileKind::InTheWay;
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
    if (inspectDataFile(path, area, what) == DataFileKind::InTheWay)
        return false; // logged
    clearStaleTemporaries(path, area);
    const auto failed = [&](const QString& why) {
        logOnce(area, path, QStringLiteral("%1 cannot be saved: %2").arg(what, why));
        return false;
    };
    // A new file of its own beside the old one, made for the player alone (never
    // through a link: O_EXCL makes it or fails), then renamed over the name. The
    // rename replaces whatever has the name by then, a link laid since the look
    // above included; it never writes where a link points.
    QTemporaryFile fresh(path + QStringLiteral(".XXXXXX"));
    if (!fresh.open())
        return failed(fresh.errorString());
    // The mode asked for, else the player's alone, whatever the umask; set on the
    // open file, never by its name.
    const int asked
        = permissions.toInt() != 0 ? permissions.toInt() : int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const mode_t mode = mode_t(((asked >> 12) & 7) << 6 | ((asked >> 4) & 7) << 3 | (asked & 7));
    if (::fchmod(fresh.handle(), mode) != 0)
        return failed(systemError(errno));
    // A short write (a full disk, a size limit) leaves the old file as it is.
    errno = 0;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fresh.handle(), bytes.constData() + done, size_t(bytes.size() - done));
        if (w <= 0)
            break;
        done += w;
    }
    if (done != bytes.size()) {
        const int cause = errno;
        return failed(cause != 0 ? systemError(cause) : writeFailure(path));
    }
    if (::fsync(fresh.handle()) != 0)
        return failed(systemError(errno));
    if (::rename(QFile::encodeName(fresh.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return failed(systemError(errno));
    fresh.setAutoRemove(false); // it is the file now
    forgetLogged(path);
    return true;
}

bool writeJsonFile(const QString& path, const QJsonObject& object, const QLoggingCategory& area, const QString& what,
    QJsonDocument::JsonFormat format, QFileDevice::Permissions permissions)
{
    return writeFileAtomically(path, QJsonDocument(object).toJson(format), area, what, permissions);
}

bool openForAppending(
    QFile& file, const QString& path, const QLoggingCategory& area, const QString& what, QString* problem)
{
    // Anything else in the way is the caller's to tell, with the system's reason.
    keepNonFileOut(path, area, what);
    const int descriptor = ::open(QFile::encodeName(path).constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        if (problem)
            *problem = systemError(errno);
        return false;
    }
    // A log an earlier version left readable by others is made the player's alone.
    struct stat st { };
    if (::fstat(descriptor, &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::fchmod(descriptor, st.st_mode & S_IRWXU);
    if (!file.open(descriptor, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        if (problem)
            *problem = file.errorString();
        return false;
    }
    return true;
}

IniFile::IniFile(const QString& path, const QLoggingCategory& area, const QString& what)
    : m_path(path)
    , m_area(&area)
    , m_what(what)
{
    const DataFileKind kind = inspectDataFile(path, area, what);
    if (kind == DataFileKind::InTheWay) {
        m_unwritable = true;
        return;
    }
    if (kind != DataFileKind::File)
        return;
    if (const int descriptor = openForReading(path); descriptor >= 0) {
        ::close(descriptor);
    } else {
        // Unreadable is not damaged: the player's settings may be whole in it.
        m_unwritable = true;
        logOnce(area, path,
            QStringLiteral("%1 cannot be read: %2; it is left as it is and changes are not saved")
                .arg(what, systemError(errno)));
        return;
    }
    // A damaged file goes aside and the game starts that file afresh; one that
    // cannot be moved is read as empty and written over at the next save.
    if (!checkIniFile(path, area, what))
        return;
    const QSettings in(path, QSettings::IniFormat);
    QStringList unreadable;
    for (const QString& key : in.allKeys()) {
        const QVariant value = in.value(key);
        if (value.isValid())
            m_values.insert(key, value);
        else
            unreadable.append(key);
    }
    if (unreadable.isEmpty())
        return;
    // The next save writes the file without them; as it was, it is kept first, so
    // what the values held may still be found.
    const QString copy = damagedFileName(path);
    const QString problem = QStringLiteral("%1 cannot be read: the value of %2 cannot be read back")
                                .arg(what, unreadable.join(QStringLiteral(", ")));
    if (QFile::copy(path, copy))
        log(area, QStringLiteral("%1; a copy is kept as %2").arg(problem, copy));
    else
        log(area, problem);
}

void IniFile::setValue(const QString& key, const QVariant& value)
{
    // Nothing is written that would not read back.
    if (!value.isValid()) {
        remove(key);
        return;
    }
    m_values.insert(key, value);
    m_changed = true;
}

void IniFile::remove(const QString& key)
{
    m_changed = m_values.remove(key) > 0 || m_changed;
}

bool IniFile::save()
{
    if (!m_changed)
        return true;
    // Said when it was found.
    if (m_unwritable || inspectDataFile(m_path, *m_area, m_what) == DataFileKind::InTheWay)
        return false;
    const QString lockPath = m_path + QStringLiteral(".lock");
    QString problem = clearLock(lockPath, *m_area);
    QLockFile lock(lockPath);
    if (problem.isEmpty() && !lock.tryLock(kLockWaitMs)) {
        problem = lock.error() == QLockFile::LockFailedError
            ? QStringLiteral("another game holds its lock %1").arg(lockPath)
            : QStringLiteral("its lock %1 cannot be made").arg(lockPath);
    }
    if (problem.isEmpty()) {
        clearStaleTemporaries(m_path, *m_area);
        problem = writeValues();
    }
    if (!problem.isEmpty()) {
        logOnce(*m_area, m_path, QStringLiteral("%1 cannot be saved: %2").arg(m_what, problem));
        return false;
    }
    forgetLogged(m_path);
    m_changed = false;
    return true;
}

// The values go to a new file of their own beside the old one (made without
// following any link), which then takes the old one's place: the old file stays
// whole until the new one is complete.
QString IniFile::writeValues() const
{
    QTemporaryFile fresh(m_path + QStringLiteral(".XXXXXX"));
    if (!fresh.open())
        return fresh.errorString();
    fresh.close();
    {
        QSettings out(fresh.fileName(), QSettings::IniFormat);
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            out.setValue(it.key(), it.value());
        out.sync();
        if (out.status() != QSettings::NoError)
            return writeFailure(m_path);
    }
    if (::rename(QFile::encodeName(fresh.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
        return systemError(errno);
    fresh.setAutoRemove(false); // it is the settings file now
    return {};
}

} // namespace platform
