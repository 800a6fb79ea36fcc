#include "views/Drawing.h"

#include "platform/system/Bundle.h"
#include "platform/system/Device.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <map>

namespace Drawing {

namespace {

// The wood's tile in the idiom's points, as the 1x image draws it.
constexpr int kWoodPoints = 256;
constexpr int kBandPixels = 48;
// Tiles kept: the window's size now and a few it just had, at each pixel ratio.
constexpr size_t kTilesKept = 6;

QImage woodSource(int side)
{
    // The larger image whenever the tile is larger than the smaller one, so
    // the wood is only ever scaled down, and not at all at its own sizes.
    const QString file = platform::bundlePath(
        side > kWoodPoints ? QStringLiteral("Texture_Wood@2x") : QStringLiteral("Texture_Wood"), QStringLiteral("png"));
    QImage source(file);
    if (source.isNull())
        source = QImage(platform::bundlePath(QStringLiteral("Texture_Wood"), QStringLiteral("png")));
    return source.convertToFormat(QImage::Format_RGB32);
}

} // namespace

qreal pixelRatio(const QPainter* painter)
{
    const qreal world = std::abs(painter->worldTransform().determinant());
    const qreal device = std::abs(painter->deviceTransform().determinant());
    const qreal ratio = world > 0 ? std::sqrt(device / world) : 1.0;
    // Rounded, so a ratio of 2 worked out through a scale stays exactly 2 and
    // pictures made for it are copied, not scaled.
    return std::isfinite(ratio) && ratio > 0 ? std::max(1.0 / 64, std::round(ratio * 64) / 64) : 1.0;
}

QPixmap woodTile(qreal pixelRatio)
{
    static std::map<int, QPixmap> tiles;
    static std::vector<int> recent;
    // A whole number of logical pixels, so tiles from different corners meet on
    // the same grain.
    const int logical = std::max(1, int(std::lround(kWoodPoints * platform::Device::scale())));
    const int side = std::max(1, int(std::lround(logical * pixelRatio)));
    const int key = logical * 64 + int(std::lround(pixelRatio * 8));
    auto found = tiles.find(key);
    if (found == tiles.end()) {
        QImage source = woodSource(side);
        if (source.isNull())
            return {};
        if (source.width() != side)
            source = source.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPixmap tile = QPixmap::fromImage(std::move(source));
        tile.setDevicePixelRatio(qreal(side) / logical);
        found = tiles.emplace(key, tile).first;
        recent.push_back(key);
        if (recent.size() > kTilesKept) {
            tiles.erase(recent.front());
            recent.erase(recent.begin());
        }
    }
    return found->second;
}

void drawWood(QPainter* painter, const QRect& area, const QPoint& origin)
{
    const QPixmap tile = woodTile(pixelRatio(painter));
    if (tile.isNull()) {
        painter->fillRect(area, QColor(24, 14, 6));
        return;
    }
    painter->drawTiledPixmap(area, tile, area.topLeft() - origin);
}

QList<QRect> bands(const QRect& area, qreal pixelRatio)
{
    const int rows = std::max(1, int(kBandPixels / pixelRatio));
    QList<QRect> out;
    for (int top = area.top(); top <= area.bottom(); top += rows)
        out.append(QRect(area.left(), top, area.width(), std::min(rows, area.bottom() + 1 - top)));
    return out;
}

QList<QRect> bands(const QRegion& area, qreal pixelRatio)
{
    QList<QRect> out;
    for (const QRect& part : area)
        out += bands(part, pixelRatio);
    return out;
}

} // namespace Drawing
