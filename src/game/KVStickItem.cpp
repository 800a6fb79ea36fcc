#include "game/KVStickItem.h"

#include <QPainter>
#include <QtMath>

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
}

QRectF KVStickItem::boundingRect() const
{
    return m_rect;
}

void KVStickItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_image.isNull())
        painter->drawPixmap(m_rect, m_image, QRectF(m_image.rect()));
}
