/*
 * Backs the game's settings with an INI file. One shared instance serves the whole process, and
 * every read and write goes through the IniFile it owns; synchronize writes that file out.
 * reopenStandardUserDefaults swaps only that inner file, so code that already holds the shared
 * pointer keeps working against the new file.
 */
#include "platform/storage/IniUserDefaults.h"

#include "platform/storage/DataFolder.h"
#include "platform/system/Log.h"

namespace platform {

IniUserDefaults::IniUserDefaults(const QString& path)
    : m_file(std::make_unique<IniFile>(path, lcSettings(), QStringLiteral("The settings file %1").arg(path)))
{
}

std::shared_ptr<IniUserDefaults> IniUserDefaults::standardUserDefaults()
{
    // A function-local static: it is built once, on the first call, and every later call returns
    // that same object.
    static const std::shared_ptr<IniUserDefaults> defaults
        = std::make_shared<IniUserDefaults>(dataPath(QStringLiteral("UserDefaults.ini")));
    return defaults;
}

void IniUserDefaults::reopenStandardUserDefaults()
{
    IniUserDefaults fresh(dataPath(QStringLiteral("UserDefaults.ini")));
    // Only the file moves into the shared object; the temporary is then destroyed holding a null
    // file.
    standardUserDefaults()->m_file = std::move(fresh.m_file);
}

bool IniUserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = m_file->value(key);
    // A key that is not set reads as false.
    if (!value.isValid())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        // For text, case and surrounding spaces are ignored. True means "true", "yes" or any
        // nonzero integer: " 1 " and "YES" give true, while "no", "0" and "" give false.
        return text == QLatin1String("true") || text == QLatin1String("yes") || text.toLongLong() != 0;
    }
    return value.toBool();
}

QVariant IniUserDefaults::valueForKey(const QString& key) const
{
    return m_file->value(key);
}

void IniUserDefaults::setValue(const QString& key, const QVariant& value)
{
    m_file->setValue(key, value);
}

void IniUserDefaults::setBool(const QString& key, bool value)
{
    m_file->setValue(key, value);
}

bool IniUserDefaults::synchronize()
{
    // A save that fails keeps its changes: every later one, and the one at quit,
    // tries them again.
    return m_file->save();
}

} // namespace platform
