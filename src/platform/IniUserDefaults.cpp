#include "platform/IniUserDefaults.h"

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/PersistentStoreCoordinator.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace platform {

IniUserDefaults::IniUserDefaults(const QString& path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
    // The file is parsed on first access; only then does its status tell.
    m_settings->contains(QStringLiteral("galdrent.Mirrel.UserCheck"));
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
    m_settings->contains(QStringLiteral("galdrent.Mirrel.UserCheck"));
    if (m_settings->status() == QSettings::FormatError)
        m_settings->clear(); // could not be moved: read nothing from it, rewrite on the next flush
}

std::shared_ptr<IniUserDefaults> IniUserDefaults::standardUserDefaults()
{
    static const std::shared_ptr<IniUserDefaults> defaults =
        std::make_shared<IniUserDefaults>(dataPath(QStringLiteral("UserDefaults.ini")));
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
    // A game killed while it flushed may leave the settings' lock file empty; Qt
    // cannot tell whose it is and would wait half a minute for it to age.
    const QString lockPath = m_settings->fileName() + QStringLiteral(".lock");
    if (QFileInfo::exists(lockPath)) {
        QLockFile lock(lockPath);
        qint64 pid = 0;
        QString host, app;
        if (!lock.getLockInfo(&pid, &host, &app))
            lock.removeStaleLockFile();
    }
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    log(QStringLiteral("The settings could not be written to %1").arg(m_settings->fileName()));
    return false;
}

} // namespace platform
