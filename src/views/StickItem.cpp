#include "views/StickItem.h"

#include "views/Drawing.h"

#include <QCache>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// The stick's image has a transparent border of this many pixels, so its edges
// blend into the table when it is drawn turned, without antialiasing (which
// would cost three times as much).
constexpr int kPad = 2;

// The colour's image at the size the stick is drawn at in pixels, scaled smoothly
// once, with its transparent border. A board has five colours and the window one
// size at a time; the cache holds a few window sizes' worth.
const QImage& paddedImage(const QPixmap& image, const QSize& size)
{
    static QCache<QString, QImage> cache(40);
    const QString key = QStringLiteral("%1/%2x%3").arg(image.cacheKey()).arg(size.width()).arg(size.height());
    if (const QImage* found = cache.object(key))
        return *found;
    const QImage sized = image.toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto* padded = new QImage(size.width() + 2 * kPad, size.height() + 2 * kPad, QImage::Format_ARGB32_Premultiplied);
    padded->fill(Qt::transparent);
    {
        QPainter p(padded);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(kPad, kPad, sized);
    }
    cache.insert(key, padded);
    return *cache.object(key);
}

// A wobble turns a stick a few degrees; its area is worked out for this much either way.
constexpr qreal kWobbleReach = 6;

} // namespace

StickItem::StickItem(const Stick& stick, const QPixmap& image, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_tag(stick.tag)
    , m_rect(-stick.length / 2.0, -stick.thickness / 2.0, stick.length, stick.thickness)
    , m_image(image)
    , m_dealtRotation(qRadiansToDegrees(static_cast<double>(stick.angle)))
{
    setPos(stick.center.x, stick.center.y);
    setRotation(m_dealtRotation);
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF StickItem::boundingRect() const
{
    QRectF drawn = m_rect;
    if (m_shownTurn != 0)
        drawn = drawn.united(QTransform().rotate(m_shownTurn).mapRect(m_rect));
    // The smooth edge of a turned stick reaches one point beyond its rectangle.
    return drawn.adjusted(-1, -1, 1, 1);
}

QPainterPath StickItem::shape() const
{
    QPainterPath path;
    path.addRect(m_rect);
    return path;
}

void StickItem::setShownTurn(qreal degrees)
{
    if (degrees == m_shownTurn)
        return;
    prepareGeometryChange();
    m_shownTurn = degrees;
    update();
    wobbleChanged();
}

StickItem::~StickItem()
{
    // The wobble is the item's child and goes after the item has stopped being one:
    // it must not tell the item it has ended.
    if (m_wobble)
        m_wobble->disconnect(this);
}

void StickItem::setWobble(QAbstractAnimation* animation)
{
    m_wobble = animation;
    if (animation) {
        connect(animation, &QAbstractAnimation::stateChanged, this, [this] { wobbleChanged(); });
        connect(animation, &QObject::destroyed, this, [this] { wobbleChanged(); });
    }
    wobbleChanged();
}

bool StickItem::isWobbling() const
{
    return m_shownTurn != 0 || (m_wobble && m_wobble->state() == QAbstractAnimation::Running);
}

void StickItem::wobbleChanged()
{
    const bool wobbling = isWobbling();
    if (wobbling == m_wasWobbling)
        return;
    m_wasWobbling = wobbling;
    showContents();
    update();
    if (m_pictureChanged)
        m_pictureChanged(this);
}

QRectF StickItem::wobbleArea() const
{
    const QRectF edge = m_rect.adjusted(-1, -1, 1, 1);
    QRectF area;
    if (std::abs(m_shownTurn) <= kWobbleReach) {
        // Over a few degrees the corners hardly leave the box of the two extremes.
        for (const qreal turn : {-kWobbleReach, 0.0, kWobbleReach})
            area |= QTransform().rotate(turn).mapRect(edge);
        area.adjust(-1, -1, 1, 1);
    } else {
        const qreal radius = std::hypot(edge.width(), edge.height()) / 2;
        area = QRectF(-radius, -radius, 2 * radius, 2 * radius);
    }
    return mapRectToScene(area);
}

void StickItem::setInTablePicture(std::function<void(StickItem*)> changed)
{
    m_pictureChanged = std::move(changed);
    showContents();
    update();
}

void StickItem::setLiveArea(const QPainterPath& area)
{
    if (area == m_liveArea)
        return;
    m_liveArea = area;
    showContents();
    update();
}

void StickItem::showContents()
{
    // A stick drawn in the table's picture is passed over by every frame.
    setFlag(ItemHasNoContents, m_pictureChanged && !isWobbling() && m_liveArea.isEmpty());
}

void StickItem::drawStick(QPainter* painter) const
{
    if (m_image.isNull())
        return;
    // Pixels per point where the painter draws: the view's scale and the screen's
    // pixel ratio; a turn leaves it unchanged.
    const qreal pixels = std::sqrt(std::abs(painter->deviceTransform().determinant()));
    const QSize size(std::max(1, qRound(m_rect.width() * pixels)), std::max(1, qRound(m_rect.height() * pixels)));
    const QImage& image = paddedImage(m_image, size);
    const qreal padX = kPad * m_rect.width() / size.width();
    const qreal padY = kPad * m_rect.height() / size.height();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(m_rect.adjusted(-padX, -padY, padX, padY), image);
    painter->restore();
}

void StickItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_image.isNull())
        return;
    const bool inPicture = bool(m_pictureChanged);
    if (!inPicture || isWobbling()) {
        drawInBands(painter, m_shownTurn, QPainterPath());
        return;
    }
    if (m_liveArea.isEmpty())
        return;
    // At rest above a wobbling stick: drawn over the picture where the wobble shows.
    drawInBands(painter, 0, mapFromScene(m_liveArea));
}

void StickItem::drawInBands(QPainter* painter, qreal turn, const QPainterPath& clip) const
{
    const QTransform world = painter->worldTransform();
    const QRect drawn = world.mapRect(boundingRect()).toAlignedRect();
    for (const QRect& band : Drawing::bands(drawn, Drawing::pixelRatio(painter))) {
        painter->save();
        painter->resetTransform();
        painter->setClipRect(band, Qt::IntersectClip);
        painter->setWorldTransform(world);
        if (!clip.isEmpty())
            painter->setClipPath(clip, Qt::IntersectClip);
        painter->rotate(turn);
        drawStick(painter);
        painter->restore();
    }
}
