/*
 * Finds files compiled into the Qt resources: images are cached after their first load, and other
 * files are found by trying a fixed list of folders in order.
 */
#include "platform/Bundle.h"

#include <QFile>
#include <QPixmapCache>

namespace platform {

QPixmap bundleImage(const QString& name)
{
    const QString key = QStringLiteral("bundle:") + name;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap.load(QStringLiteral(":/images/%1.png").arg(name));
    // A missing image is not cached, so each lookup tries the load again.
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QString bundlePath(const QString& name, const QString& type)
{
    for (const char* folder : {"sounds", "images", "config", "model"}) {
        const QString path = QStringLiteral(":/%1/%2.%3").arg(QLatin1String(folder), name, type);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

} // namespace platform
