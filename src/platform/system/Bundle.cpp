#include "platform/system/Bundle.h"

#include "platform/system/Device.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmapCache>

namespace platform {

QString bundleImageFile(const QString& name, int* density)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QString larger = QStringLiteral(":/images/%1@2x.png").arg(name);
    if (ratio * Device::scale() > 1.0 && QFile::exists(larger)) {
        if (density)
            *density = 2;
        return larger;
    }
    const QString path = QStringLiteral(":/images/%1.png").arg(name);
    if (density)
        *density = 1;
    return QFile::exists(path) ? path : QString();
}

QPixmap bundleImage(const QString& name)
{
    int density = 1;
    const QString file = bundleImageFile(name, &density);
    const QString key = QStringLiteral("bundle:") + file;
    QPixmap pixmap;
    if (file.isEmpty() || QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Named as PNG, so that no image plugin is loaded to guess (see bundleAppIcon).
    pixmap.load(file, "PNG");
    if (!pixmap.isNull()) {
        pixmap.setDevicePixelRatio(density);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QIcon bundleAppIcon()
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    for (const QString& file : folder.entryList({QStringLiteral("Icon_*.png")}, QDir::Files)) {
        QPixmap size;
        // Read as PNG by name: a reader left to guess the format loads every image
        // plugin Qt has (GIF, ICO, JPEG) to ask each of them first.
        if (size.load(folder.filePath(file), "PNG"))
            icon.addPixmap(size);
    }
    return icon;
}

QString bundlePath(const QString& name, const QString& type)
{
    for (const char* folder : {"sounds", "images", "config", "model"}) {
        QString path = QStringLiteral(":/%1/%2.%3").arg(QLatin1String(folder), name, type);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

} // namespace platform
