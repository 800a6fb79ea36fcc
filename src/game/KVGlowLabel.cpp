/*
 * Draws a text label with an outer glow and a dark inner edge onto a cached image that paint
 * copies. Every setter marks the cache dirty and schedules a repaint, and the image is rebuilt
 * lazily on the next paint or renderedImage call. The text's alpha mask is blurred with box passes
 * for the halo and subtracted from a softened copy for the inner edge. Each layer is coloured
 * through a DestinationIn composite.
 */
#include "game/KVGlowLabel.h"

#include "platform/Device.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Three box passes: close enough to a Gaussian halo, and cheap on a 120-point square.
void blurAlpha(QImage& alpha, int radius)
{
    // A radius of zero or less leaves the mask unchanged.
    if (radius <= 0)
        return;
    const int w = alpha.width();
    const int h = alpha.height();
    // The window is 2*box+1 wide: a radius of 30 gives box 15 and a 31-pixel window, so one pass
    // spreads about half the radius each way. Radius 1 still blurs with box 1.
    const int box = std::max(1, radius / 2);
    // One buffer, sized for the longer side, holds a copied row or column, so writes into the
    // image never feed the running sum.
    std::vector<int> line(static_cast<size_t>(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            uchar* row = alpha.scanLine(y);
            for (int x = 0; x < w; ++x)
                line[static_cast<size_t>(x)] = row[x];
            int sum = 0;
            // Pixels outside the image count as zero, so the blur fades toward the edges instead
            // of repeating them.
            for (int x = -box; x <= box; ++x)
                sum += (x >= 0 && x < w) ? line[static_cast<size_t>(x)] : 0;
            for (int x = 0; x < w; ++x) {
                // The window value is written first; then the oldest pixel leaves the sum and the
                // next one enters, keeping each step constant time.
                row[x] = static_cast<uchar>(sum / (2 * box + 1));
                const int out = x - box;
                const int in = x + box + 1;
                sum -= (out >= 0) ? line[static_cast<size_t>(out)] : 0;
                sum += (in < w) ? line[static_cast<size_t>(in)] : 0;
            }
        }
        // The vertical pass uses the same sliding window down each column.
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                line[static_cast<size_t>(y)] = alpha.scanLine(y)[x];
            int sum = 0;
            for (int y = -box; y <= box; ++y)
                sum += (y >= 0 && y < h) ? line[static_cast<size_t>(y)] : 0;
            for (int y = 0; y < h; ++y) {
                alpha.scanLine(y)[x] = static_cast<uchar>(sum / (2 * box + 1));
                const int out = y - box;
                const int in = y + box + 1;
                sum -= (out >= 0) ? line[static_cast<size_t>(out)] : 0;
                sum += (in < h) ? line[static_cast<size_t>(in)] : 0;
            }
        }
    }
}

// A colour layer shaped by an alpha mask.
QImage tinted(const QImage& alpha, const QColor& color)
{
    // Filling with the colour and then keeping it only where the mask has alpha gives the colour
    // shaped like the glyphs.
    QImage layer(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(color);
    QPainter p(&layer);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, alpha);
    return layer;
}

} // namespace

KVGlowLabel::KVGlowLabel(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

KVGlowLabel* KVGlowLabel::newGlowLabel()
{
    const bool phone = Device::isPhone();
    // A 120-point square, with font and glow at 30 pixels on a phone and 50 otherwise, white glow,
    // a black inner edge of 2, and clipping on.
    auto* label = new KVGlowLabel;
    label->m_size = QSizeF(120, 120);
    label->setText(QString());
    label->setTextAlignment(Qt::AlignCenter);
    label->setClipsToBounds(true);
    label->setBackgroundColor(Qt::transparent);
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(phone ? 30 : 50);
    label->setFont(font);
    label->setOpacity(1.0);
    label->setGlowSize(phone ? 30 : 50);
    label->setGlowColor(Qt::white);
    label->setInnerGlowSize(2);
    label->setInnerGlowColor(Qt::black);
    return label;
}

KVGlowLabel* KVGlowLabel::newGlowLabelWithTitle(const QString& title)
{
    KVGlowLabel* label = newGlowLabel();
    label->setText(title);
    return label;
}

KVGlowLabel* KVGlowLabel::newGlowLabelWithTitle_textColor(const QString& title, const QColor& textColor)
{
    KVGlowLabel* label = newGlowLabelWithTitle(title);
    label->setTextColor(textColor);
    return label;
}

// Rendering is deferred; several setters in a row cost one render.
void KVGlowLabel::invalidate()
{
    m_dirty = true;
    update();
}

void KVGlowLabel::setText(const QString& text) { m_text = text; invalidate(); }
void KVGlowLabel::setTextColor(const QColor& color) { m_textColor = color; invalidate(); }
void KVGlowLabel::setFont(const QFont& font) { m_font = font; invalidate(); }
void KVGlowLabel::setTextAlignment(Qt::Alignment alignment) { m_alignment = alignment; invalidate(); }
void KVGlowLabel::setBackgroundColor(const QColor& color) { m_background = color; invalidate(); }
void KVGlowLabel::setGlowSize(int size) { m_glowSize = size; invalidate(); }
void KVGlowLabel::setGlowColor(const QColor& color) { m_glowColor = color; invalidate(); }
void KVGlowLabel::setInnerGlowSize(int size) { m_innerGlowSize = size; invalidate(); }
void KVGlowLabel::setInnerGlowColor(const QColor& color) { m_innerGlowColor = color; invalidate(); }

void KVGlowLabel::setClipsToBounds(bool clips)
{
    // The bounds depend on clipping, so the scene must be told before it changes.
    prepareGeometryChange();
    m_clips = clips;
    invalidate();
}

QRectF KVGlowLabel::boundingRect() const
{
    // The item is centred on its position.
    const QRectF square(-m_size.width() / 2, -m_size.height() / 2, m_size.width(), m_size.height());
    if (m_clips)
        return square;
    // Unclipped, the glow margin is added on every side: a 120 square with glow 50 becomes 220
    // wide.
    const qreal margin = m_glowSize;
    return square.adjusted(-margin, -margin, margin, margin);
}

const QImage& KVGlowLabel::renderedImage()
{
    if (m_dirty)
        render();
    return m_cache;
}

void KVGlowLabel::render()
{
    m_dirty = false;
    const QRectF bounds = boundingRect();
    const QSize size = bounds.size().toSize();
    // This shifts item coordinates so the bounds' top-left lands on pixel (0,0).
    const QPointF origin = -bounds.topLeft();
    const QRectF square(origin.x() - m_size.width() / 2, origin.y() - m_size.height() / 2, m_size.width(),
                        m_size.height());

    // The mask holds only alpha; the pen colour matters only for its opacity.
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(m_font);
        p.setPen(Qt::black);
        p.drawText(square, static_cast<int>(m_alignment), m_text);
    }

    m_cache = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // Layers stack in order: background, halo, text, inner edge.
    m_cache.fill(m_background);
    QPainter p(&m_cache);
    // A zero size or fully transparent glow colour skips the blur entirely.
    if (m_glowSize > 0 && m_glowColor.alpha() > 0) {
        QImage halo = mask.copy();
        blurAlpha(halo, m_glowSize);
        // A wide blur thins the halo out; strengthen it so it still reads as a glow.
        for (int y = 0; y < halo.height(); ++y) {
            uchar* row = halo.scanLine(y);
            for (int x = 0; x < halo.width(); ++x)
                row[x] = static_cast<uchar>(std::min(255, row[x] * 2));
        }
        p.drawImage(0, 0, tinted(halo, m_glowColor));
    }
    p.drawImage(0, 0, tinted(mask, m_textColor));
    if (m_innerGlowSize > 0 && m_innerGlowColor.alpha() > 0) {
        // Dark where the glyph meets its outside: the glyph less its softened self.
        QImage inner = mask.copy();
        // Twice the inner size is used as the blur radius: the default of 2 gives radius 4 and box
        // 2.
        blurAlpha(inner, m_innerGlowSize * 2);
        for (int y = 0; y < inner.height(); ++y) {
            uchar* soft = inner.scanLine(y);
            const uchar* hard = mask.constScanLine(y);
            for (int x = 0; x < inner.width(); ++x) {
                // Deep inside a glyph the softened copy is near 255, so the result is near 0. At
                // an edge where soft is 128 and hard is 255, the result is 127. Outside the glyph
                // hard is 0, so nothing is drawn.
                soft[x] = static_cast<uchar>(hard[x] * (255 - soft[x]) / 255);
            }
        }
        p.drawImage(0, 0, tinted(inner, m_innerGlowColor));
    }
}

void KVGlowLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_dirty)
        render();
    // The cache was rendered for these same bounds, so its corner goes to their top-left.
    painter->drawImage(boundingRect().topLeft(), m_cache);
}
