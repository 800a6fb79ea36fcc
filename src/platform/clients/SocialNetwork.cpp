/*
 * A hand-drawn "Like" button: a rounded blue box with a white thumb and the localized word, which
 * opens its stored address when clicked. sizeHint and paintEvent share the same proportions (a
 * thumb 56% of the height, text at half the height), so the word fits the width the hint asks for.
 * m_pressed links the three event handlers: a left press sets it and darkens the box, and a
 * release reads it before clearing it.
 */
#include "platform/clients/SocialNetwork.h"

#include "platform/system/Localized.h"
#include "platform/system/WebAddress.h"
#include "platform/ui/Accessible.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {

SocialLikeControl::SocialLikeControl(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("likeControl"));
    setCursor(Qt::PointingHandCursor);
    Accessible::present(this, QAccessible::Button, localized("Like"));
    // No layout is needed: the control sizes itself once, here.
    resize(sizeHint());
}

QSize SocialLikeControl::sizeHint() const
{
    // Wide enough for the word in the player's language beside the thumb.
    constexpr int kHeight = 26;
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(kHeight / 2);
    // Thumb budget: 26 * 56 / 100 = 14, plus 12 = 26. A word 40 px wide gives max(72, 26 + 40 + 8)
    // = 74.
    const int thumb = kHeight * 56 / 100 + 12;
    return QSize(std::max(72, thumb + QFontMetrics(font).horizontalAdvance(text()) + 8), kHeight);
}

QString SocialLikeControl::text()
{
    return localized("Like");
}

void SocialLikeControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on pixel centres, so it stays sharp with
    // antialiasing.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(60, 90, 150), 1));
    p.setBrush(m_pressed ? QColor(60, 90, 150) : QColor(78, 110, 175));
    p.drawRoundedRect(r, 4, 4);

    // A raised thumb, drawn rather than taken from a font that may lack it.
    const double h = r.height();
    // The thumb's square, of side s = 56% of the height, starts 8 px in and 22% down, which leaves
    // 22% below and centres it vertically.
    const QPointF o(r.left() + 8, r.top() + h * 0.22);
    const double s = h * 0.56;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The cuff is a narrow bar on the left, filling the lower 58% of the square.
    p.drawRect(QRectF(o.x(), o.y() + s * 0.42, s * 0.22, s * 0.58));
    QPainterPath hand;
    // The hand outline runs from the cuff's top up to the thumb tip, across the fingers and back
    // down, then closes.
    hand.moveTo(o.x() + s * 0.30, o.y() + s * 0.42);
    hand.lineTo(o.x() + s * 0.52, o.y());
    hand.quadTo(o.x() + s * 0.70, o.y() + s * 0.02, o.x() + s * 0.62, o.y() + s * 0.34);
    hand.lineTo(o.x() + s * 0.98, o.y() + s * 0.34);
    hand.quadTo(o.x() + s * 1.08, o.y() + s * 0.44, o.x() + s * 0.96, o.y() + s * 1.0);
    hand.lineTo(o.x() + s * 0.30, o.y() + s * 1.0);
    hand.closeSubpath();
    p.drawPath(hand);

    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(static_cast<int>(h * 0.5));
    p.setFont(font);
    p.setPen(Qt::white);
    // The text starts s + 12 px in, past the thumb; sizeHint reserves the same room.
    p.drawText(r.adjusted(s + 12, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void SocialLikeControl::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the click; any other button clears it.
    m_pressed = event->button() == Qt::LeftButton;
    update();
}

void SocialLikeControl::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs an armed left press and a release still inside the control, so dragging off
    // cancels it.
    const bool touched = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    // With no address set, the click does nothing.
    if (touched && !m_objectID.isEmpty())
        openURL(QUrl(m_objectID));
}

} // namespace platform
