#include "platform/IniUserDefaults.h"

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/PersistentStoreCoordinator.h"

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

// A writer of the settings holds its lock file locked (flock) for as long as the
// file exists. One that nobody holds was left behind, by a game killed while it
// saved or by one on another machine sharing the home folder, whatever process
// or host it names; Qt would wait half a minute for it to age before writing.
void removeUnheldLock(const QString& settingsPath)
{
    const QByteArray lockPath = QFile::encodeName(settingsPath + QStringLiteral(".lock"));
    const int descriptor = ::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::unlink(lockPath.constData()) == 0)
        log(QStringLiteral("The settings lock %1 was left behind; removed").arg(QFile::decodeName(lockPath)));
    ::close(descriptor);
}

} // namespace

IniUserDefaults::IniUserDefaults(const QString& path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
    removeUnheldLock(path);
    // The file is parsed on first access; only then does its status tell. Any
    // read will do: listing the keys asks for none of the game's own.
    m_settings->allKeys();
    if (m_settings->status() != QSettings::FormatError)
        return;
    m_settings.reset();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = path + QStringLiteral(".damaged-") + stamp;
    if (QFile::rename(path, aside))
        log(QStringLiteral("The settings file %1 cannot be read; kept as %2, starting afresh").arg(path, aside));
    else
        log(QStringLiteral("The settings file %1 cannot be read; starting afresh").arg(path));
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    m_settings->allKeys();
    if (m_settings->status() == QSettings::FormatError)
        m_settings->clear(); // could not be moved: read nothing from it, rewrite on the next flush
}

std::shared_ptr<IniUserDefaults> IniUserDefaults::standardUserDefaults()
{
    static const std::shared_ptr<IniUserDefaults> defaults =
        std::make_shared<IniUserDefaults>(dataPath(QStringLiteral("UserDefaults.ini")));
    return defaults;
}

bool IniUserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("yes") || text.toLongLong() != 0;
    }
    return value.toBool();
}

QVariant IniUserDefaults::valueForKey(const QString& key) const
{
    return m_settings->value(key);
}

void IniUserDefaults::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
}

void IniUserDefaults::setBool(const QString& key, bool value)
{
    m_settings->setValue(key, value);
}

bool IniUserDefaults::synchronize()
{
    removeUnheldLock(m_settings->fileName());
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    log(QStringLiteral("The settings could not be written to %1").arg(m_settings->fileName()));
    return false;
}

} // namespace platform
