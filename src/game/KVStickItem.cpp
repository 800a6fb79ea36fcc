#include "game/KVStickItem.h"

#include <QCache>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtMath>

namespace {

// Sticks turned to their angle, drawn once with smooth edges and then only copied:
// a smooth turn of every stick in every frame costs several times more. A board
// shows at most 71 of the 500 colour and angle pairs.
struct TurnedStick {
    QPixmap pixmap;
    QPointF offset;  // from the stick's centre to the pixmap's corner
};

QCache<QString, TurnedStick>& turnedSticks()
{
    // Room for two tablet boards of different sticks (in kilobytes).
    static QCache<QString, TurnedStick> cache(64 * 1024);
    return cache;
}

const TurnedStick* turnedStick(const QPixmap& image, qint64 imageKey, const QRectF& rect, qreal degrees)
{
    const QString key = QStringLiteral("%1/%2x%3/%4").arg(imageKey).arg(rect.width()).arg(rect.height()).arg(degrees, 0, 'g', 17);
    if (const TurnedStick* found = turnedSticks().object(key))
        return found;
    QTransform turn;
    turn.rotate(degrees);
    const QRectF bounds = turn.mapRect(rect).adjusted(-1, -1, 1, 1);
    const QRect pixels = bounds.toAlignedRect();
    QImage canvas(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-pixels.topLeft());
        p.rotate(degrees);
        p.drawPixmap(rect, image, QRectF(image.rect()));
    }
    auto* turned = new TurnedStick{QPixmap::fromImage(canvas), QPointF(pixels.topLeft())};
    const int cost = std::max(1, int(qint64(canvas.sizeInBytes()) / 1024));
    turnedSticks().insert(key, turned, cost);
    return turnedSticks().object(key);
}

} // namespace

KVStickItem::KVStickItem(const KVStick& stick, const QPixmap& image, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_tag(stick.tag)
    , m_rect(-stick.length / 2.0, -stick.thickness / 2.0, stick.length, stick.thickness)
    , m_image(image)
    , m_dealtRotation(qRadiansToDegrees(static_cast<double>(stick.angle)))
{
    setPos(stick.center.x, stick.center.y);
    setRotation(m_dealtRotation);
    setAcceptedMouseButtons(Qt::NoButton);
    // The exposed part lets a frame in which only a label moved copy only that part.
    setFlag(ItemUsesExtendedStyleOption);
}

QRectF KVStickItem::boundingRect() const
{
    // The smooth edge of a turned stick reaches one point beyond its rectangle.
    return m_rect.adjusted(-1, -1, 1, 1);
}

QPainterPath KVStickItem::shape() const
{
    QPainterPath path;
    path.addRect(m_rect);
    return path;
}

void KVStickItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (m_image.isNull())
        return;
    const QTransform& world = painter->worldTransform();
    // Lying as dealt on an unscaled view: copy the stick turned beforehand.
    if (world.type() <= QTransform::TxRotate && qFuzzyCompare(rotation(), m_dealtRotation)
        && qFuzzyCompare(qAbs(world.determinant()), 1.0)) {
        if (const TurnedStick* turned = turnedStick(m_image, m_image.cacheKey(), m_rect, m_dealtRotation)) {
            const QPointF centre = world.map(QPointF(0, 0));
            const QPointF corner = centre + turned->offset;
            const QPoint at(qRound(corner.x()), qRound(corner.y()));
            QRect target(at, turned->pixmap.size());
            if (option)
                target &= world.mapRect(option->exposedRect).toAlignedRect().adjusted(-1, -1, 1, 1);
            if (target.isEmpty())
                return;
            painter->save();
            painter->resetTransform();
            painter->drawPixmap(target, turned->pixmap, target.translated(-at));
            painter->restore();
            return;
        }
    }
    // Wobbling: turned as it is shown right now, for a few frames only.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(m_rect, m_image, QRectF(m_image.rect()));
    painter->restore();
}
