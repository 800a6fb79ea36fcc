#include "platform/DataFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString dataFolder()
{
    QString folder = qEnvironmentVariable("MIRREL_DATA_DIR");
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (folder.isEmpty())
            folder = QDir::homePath() + QStringLiteral("/.local/share/Mirrel");
    }
    QDir().mkpath(folder);
    return folder;
}

QString dataPath(const QString& name)
{
    return QDir(dataFolder()).filePath(name);
}

} // namespace platform
