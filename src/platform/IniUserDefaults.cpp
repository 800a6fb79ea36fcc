#include "platform/IniUserDefaults.h"

#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"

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
        log(lcSettings(),
            QStringLiteral("The settings lock %1 was left behind; removed").arg(QFile::decodeName(lockPath)));
    ::close(descriptor);
}

} // namespace

IniUserDefaults::IniUserDefaults(const QString& path)
{
    removeUnheldLock(path);
    // A damaged file goes aside and the game starts as on its first launch.
    const bool usable = checkIniFile(path, lcSettings(), QStringLiteral("The settings file %1").arg(path));
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (!usable)
        m_settings->clear(); // could not be moved: read nothing from it, rewrite on the next flush
}

std::shared_ptr<IniUserDefaults> IniUserDefaults::standardUserDefaults()
{
    static const std::shared_ptr<IniUserDefaults> defaults
        = std::make_shared<IniUserDefaults>(dataPath(QStringLiteral("UserDefaults.ini")));
    return defaults;
}

void IniUserDefaults::reopenStandardUserDefaults()
{
    IniUserDefaults fresh(dataPath(QStringLiteral("UserDefaults.ini")));
    standardUserDefaults()->m_settings = std::move(fresh.m_settings);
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
    log(lcSettings(), QStringLiteral("The settings could not be written to %1").arg(m_settings->fileName()));
    return false;
}

} // namespace platform
