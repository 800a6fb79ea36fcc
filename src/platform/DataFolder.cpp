/*
 * Finds the folder for the game's own files and makes it. The environment variable comes first,
 * then Qt's app data location, then a fixed path under the home folder. Every dataFolder() call,
 * and so every dataPath() call, runs this lookup and the mkdir again. dataFolderProblem() then
 * says why an existing folder cannot be used.
 */
#include "platform/DataFolder.h"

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

// Checks are made in order and the first failure gives the reason; an empty string means the
// folder is usable.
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
    // The folder is refused if either the group-write or the other-write bit is set.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("other users can write to it (chmod go-w makes it the player's alone)");
    return {};
}

} // namespace platform
