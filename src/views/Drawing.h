#pragma once
#include <QList>
#include <QPixmap>
#include <QRect>

class QPainter;
class QRegion;

// What the screens' wood, the stick field's picture and the sticks draw alike.
namespace Drawing {

// Device pixels per logical pixel where the painter draws now: the screen's pixel
// ratio, or that of the image a window is rendered into. A turn or a scale of the
// painter's own leaves it unchanged.
qreal pixelRatio(const QPainter* painter);

// The table's wood, one tile of it: 256 of the idiom's points square at the factor
// the screens are drawn at (Device::scale()), so its planks keep their place
// against the sticks at every window size. It is scaled once, to the device pixels
// of `pixelRatio`, and carries that ratio, so tiling it copies pixels and scales
// nothing.
QPixmap woodTile(qreal pixelRatio);
// Tiles the wood over `area` (the painter's logical pixels), the tiles starting at
// `origin` in the same pixels; a dark table when the wood's image is missing, so
// what is drawn on it is opaque either way.
void drawWood(QPainter* painter, const QRect& area, const QPoint& origin = {});

// `area` cut into bands a few dozen device pixel rows high, top first. A taller
// turned image is split by the software rasteriser among helper threads, and on a
// busy machine waiting for them costs more than the drawing; so the field and the
// sticks draw band by band.
QList<QRect> bands(const QRect& area, qreal pixelRatio);
QList<QRect> bands(const QRegion& area, qreal pixelRatio);

} // namespace Drawing
