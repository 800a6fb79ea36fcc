#pragma once
#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Files the game ships with, looked up by name as on the phone: images by their
// name without extension (resources/images/NAME.png), other files by name and type.
namespace platform {

// A null pixmap when there is no such image. When the window draws the game at more
// than one pixel a point (a large window, a desktop at 200 %) and the bundle has the
// image's larger copy (NAME@2x.png), that copy is taken; its size reads in points.
QPixmap bundleImage(const QString& name);
// The file of the image, chosen as bundleImage chooses, and how many of its pixels
// make a point (1 or 2); empty when there is no such image.
QString bundleImageFile(const QString& name, int* density = nullptr);

// The application's own icon, as the phone's home screen shows it: every size the
// bundle has (:/icons/Icon_SIZE.png), for the window and the task bar to choose
// from; a null icon when the bundle has none.
QIcon bundleAppIcon();

// The path of a bundled file, e.g. bundlePath("bubble", "wav") -> ":/sounds/bubble.wav";
// empty when there is no such file.
QString bundlePath(const QString& name, const QString& type);

} // namespace platform
