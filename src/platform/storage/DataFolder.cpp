#include "platform/storage/DataFolder.h"

#include "platform/system/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString dataFolder()
{
    QString folder = qEnvironmentVariable("MIRREL_DATA_DIR");
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (folder.isEmpty())
            folder = QDir::homePath() + QStringLiteral("/.local/share/Mirrel");
    }
    // Made for the player alone, whatever the umask: a folder others can write is
    // one the game refuses (dataFolderProblem()).
    QDir().mkpath(QFileInfo(folder).absolutePath());
    ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    return folder;
}

QString dataPath(const QString& name)
{
    return QDir(dataFolder()).filePath(name);
}

QString dataFolderProblem()
{
    const QString folder = dataFolder();
    struct stat st { };
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return QStringLiteral("it cannot be made or looked at: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != ::getuid())
        return QStringLiteral("it belongs to another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return {};
    // The desktop's own place for the game, made by an earlier version under a
    // group-writable umask: it is the player's, so it is made the player's alone
    // rather than keeping the player out of their records. A folder named in
    // MIRREL_DATA_DIR is the player's choice and is left as they set it.
    if (qEnvironmentVariableIsEmpty("MIRREL_DATA_DIR")
        && ::chmod(QFile::encodeName(folder).constData(), st.st_mode & 07777 & ~(S_IWGRP | S_IWOTH)) == 0) {
        log(lcApp(),
            QStringLiteral("The data folder %1 could be written by other users; it is now the player's alone")
                .arg(folder));
        return {};
    }
    return QStringLiteral("other users can write to it (chmod go-w makes it the player's alone)");
}

} // namespace platform
