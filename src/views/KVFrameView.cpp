/*
 * Paints a rounded panel on a translucent widget: a 60%-opaque black fill, a 2-pixel dark gray
 * border and 10-pixel corners, with the corners outside the curve left see-through.
 */
#include "views/KVFrameView.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kBorderWidth = 2.0;
constexpr qreal kCornerRadius = 10.0;
} // namespace

KVFrameView::KVFrameView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void KVFrameView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the path, so an inset of half its width keeps the border wholly inside the
    // widget.
    const qreal inset = kBorderWidth / 2;
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(frame, kCornerRadius, kCornerRadius);
    p.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.6f));
    // The dark gray of a third of white.
    p.setPen(QPen(QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3), kBorderWidth));
    p.drawPath(path);
}
