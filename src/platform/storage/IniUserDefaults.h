#pragma once
#include "platform/storage/DataFile.h"
#include "rules/store/UserDefaults.h"

#include <memory>

namespace platform {

// The player's settings as an INI file in the data folder. A file that cannot be
// read is kept aside (NAME.damaged-TIMESTAMP) and the game starts as on its first launch.
// A flush that cannot be written (a full disk, another game's lock) keeps the
// changes, and the next flush writes them.
class IniUserDefaults : public UserDefaults {
public:
    explicit IniUserDefaults(const QString& path);

    // The game's settings: "UserDefaults.ini" in the data folder.
    static std::shared_ptr<IniUserDefaults> standardUserDefaults();
    // Points the game's settings at "UserDefaults.ini" of the data folder as it is now.
    // The object stays the same, so everyone who holds it reads the new file (a test
    // that starts on a fresh data folder).
    static void reopenStandardUserDefaults();

    bool boolForKey(const QString& key) const override;
    QVariant valueForKey(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void setBool(const QString& key, bool value) override;
    bool synchronize() override;

    QString path() const { return m_file->path(); }

private:
    std::unique_ptr<IniFile> m_file;
};

} // namespace platform
