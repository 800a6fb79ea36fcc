#pragma once
#include <QByteArray>
#include <QPixmap>
#include <QString>

// Files the game ships with, looked up by name as on the phone: images by their
// name without extension (resources/images/NAME.png), other files by name and type.
namespace platform {

// A null pixmap when there is no such image.
QPixmap bundleImage(const QString& name);

// The path of a bundled file, e.g. bundlePath("bubble", "wav") -> ":/sounds/bubble.wav";
// empty when there is no such file.
QString bundlePath(const QString& name, const QString& type);

} // namespace platform
