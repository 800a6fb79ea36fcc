#include "views/KVGlowLabel.h"

#include "views/IdiomMetrics.h"
#include "views/TextHalo.h"

#include <QCache>
#include <QPainter>

#include <algorithm>
#include <cmath>

KVGlowLabel::KVGlowLabel(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

KVGlowLabel* KVGlowLabel::newGlowLabel()
{
    const IdiomMetrics& metrics = IdiomMetrics::current();
    auto* label = new KVGlowLabel;
    label->m_size = QSizeF(120, 120);
    label->setText(QString());
    label->setTextAlignment(Qt::AlignCenter);
    label->setClipsToBounds(true);
    label->setBackgroundColor(Qt::transparent);
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(metrics.floatingFont);
    label->setFont(font);
    label->setOpacity(1.0);
    label->setGlowSize(metrics.floatingGlow);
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

void KVGlowLabel::invalidate()
{
    m_dirty = true;
    update();
}

void KVGlowLabel::setText(const QString& text)
{
    m_text = text;
    invalidate();
}
void KVGlowLabel::setTextColor(const QColor& color)
{
    m_textColor = color;
    invalidate();
}
void KVGlowLabel::setFont(const QFont& font)
{
    m_font = font;
    invalidate();
}
void KVGlowLabel::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}
void KVGlowLabel::setBackgroundColor(const QColor& color)
{
    m_background = color;
    invalidate();
}
void KVGlowLabel::setGlowSize(int size)
{
    m_glowSize = size;
    invalidate();
}
void KVGlowLabel::setGlowColor(const QColor& color)
{
    m_glowColor = color;
    invalidate();
}
void KVGlowLabel::setInnerGlowSize(int size)
{
    m_innerGlowSize = size;
    invalidate();
}
void KVGlowLabel::setInnerGlowColor(const QColor& color)
{
    m_innerGlowColor = color;
    invalidate();
}

void KVGlowLabel::setClipsToBounds(bool clips)
{
    prepareGeometryChange();
    m_clips = clips;
    invalidate();
}

QRectF KVGlowLabel::boundingRect() const
{
    const QRectF square(-m_size.width() / 2, -m_size.height() / 2, m_size.width(), m_size.height());
    if (m_clips)
        return square;
    const qreal margin = m_glowSize;
    return square.adjusted(-margin, -margin, margin, margin);
}

const QImage& KVGlowLabel::renderedImage()
{
    if (m_dirty)
        render(m_cacheScale, m_cache.isNull() ? 1.0 : m_cache.devicePixelRatio());
    return m_cache;
}

void KVGlowLabel::render(qreal pixelsPerPoint, qreal pixelRatio)
{
    m_dirty = false;
    m_cacheScale = pixelsPerPoint;
    // A match shows the same few texts again and again ("+10", "-3"): a label
    // like one drawn before takes that drawing, and a pick's frame need not blur
    // a glow anew.
    static QCache<QString, QImage> drawnBefore(64);
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                            .arg(m_text, m_textColor.name(QColor::HexArgb), m_font.key(),
                                QString::number(int(m_alignment)), m_background.name(QColor::HexArgb),
                                m_glowColor.name(QColor::HexArgb), m_innerGlowColor.name(QColor::HexArgb))
                            .arg(m_glowSize)
                            .arg(m_innerGlowSize)
        + QStringLiteral("|%1|%2|%3|%4x%5")
              .arg(pixelsPerPoint, 0, 'g', 17)
              .arg(pixelRatio, 0, 'g', 17)
              .arg(int(m_clips))
              .arg(m_size.width())
              .arg(m_size.height());
    if (const QImage* found = drawnBefore.object(key)) {
        m_cache = *found;
        return;
    }
    renderGlow(pixelsPerPoint, pixelRatio);
    drawnBefore.insert(key, new QImage(m_cache));
}

void KVGlowLabel::renderGlow(qreal pixelsPerPoint, qreal pixelRatio)
{
    const QRectF bounds = boundingRect();
    // Rounded down, so the drawing never reaches past the pixels the bounds touch.
    const QSizeF exact = bounds.size() * pixelsPerPoint;
    const QSize size
        = QSize(int(std::floor(exact.width() + 1e-6)), int(std::floor(exact.height() + 1e-6))).expandedTo(QSize(1, 1));
    const QPointF origin = -bounds.topLeft();
    const QRectF square(
        origin.x() - m_size.width() / 2, origin.y() - m_size.height() / 2, m_size.width(), m_size.height());
    // The glow's sizes are in points; the mask is in pixels.
    const auto inPixels = [pixelsPerPoint](int points) { return std::max(1, qRound(points * pixelsPerPoint)); };

    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.scale(pixelsPerPoint, pixelsPerPoint);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(m_font);
        p.setPen(Qt::black);
        p.drawText(square, static_cast<int>(m_alignment), m_text);
    }

    m_cache = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_cache.fill(m_background);
    QPainter p(&m_cache);
    if (m_glowSize > 0 && m_glowColor.alpha() > 0) {
        // The halo hugs the glyphs at full strength and fades out over the glow's size,
        // so the text reads on a stick of its own colour.
        const QImage halo = TextHalo::haloMask(mask, inPixels(m_glowSize / 6), inPixels(m_glowSize / 3));
        p.drawImage(0, 0, TextHalo::tinted(halo, m_glowColor));
    }
    p.drawImage(0, 0, TextHalo::tinted(mask, m_textColor));
    if (m_innerGlowSize > 0 && m_innerGlowColor.alpha() > 0) {
        // Dark where the glyph meets its outside: the glyph less its softened self.
        QImage inner = mask.copy();
        TextHalo::blurAlpha(inner, inPixels(m_innerGlowSize * 2));
        for (int y = 0; y < inner.height(); ++y) {
            uchar* soft = inner.scanLine(y);
            const uchar* hard = mask.constScanLine(y);
            for (int x = 0; x < inner.width(); ++x) {
                soft[x] = static_cast<uchar>(hard[x] * (255 - soft[x]) / 255);
            }
        }
        p.drawImage(0, 0, TextHalo::tinted(inner, m_innerGlowColor));
    }
    p.end();
    // Drawn at its pixels' own size wherever the screen has more pixels per point.
    m_cache.setDevicePixelRatio(pixelRatio);
}

void KVGlowLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Drawn in the label's own coordinates, through the painter's transform as it
    // is. The device transform (which also holds where the view lies in its window
    // and the screen's pixel ratio) only says which device pixels the drawing lands
    // on; drawing at those numbers with the transform reset would count the view's
    // place in the window twice.
    const QTransform device = painter->deviceTransform();
    const qreal worldArea = std::abs(painter->worldTransform().determinant());
    const qreal pixelsPerPoint = std::sqrt(std::abs(device.determinant()));
    const QRectF bounds = boundingRect();
    if (device.type() > QTransform::TxScale || pixelsPerPoint <= 0 || worldArea <= 0) {
        // Turned or flattened: the picture as it is, stretched to the label.
        painter->drawImage(bounds, renderedImage());
        return;
    }
    const qreal pixelRatio = std::sqrt(std::abs(device.determinant()) / worldArea);
    if (m_dirty || !qFuzzyCompare(pixelsPerPoint, m_cacheScale)
        || !qFuzzyCompare(pixelRatio, m_cache.devicePixelRatio()))
        render(pixelsPerPoint, pixelRatio);
    // Pixel for pixel, on whole device pixels, and inside the pixels the bounds
    // touch: the drawing is no wider than the bounds (its size is rounded down)
    // and starts on the first whole pixel in them, so whatever repaints the label's
    // bounds, as it rises, fades or goes, repaints all of it.
    constexpr qreal kSlack = 1e-6;
    const QRectF onDevice = device.mapRect(bounds);
    const QPointF corner(std::ceil(onDevice.left() - kSlack), std::ceil(onDevice.top() - kSlack));
    const QRectF target = device.inverted().mapRect(QRectF(corner, QSizeF(m_cache.size())));
    painter->drawImage(target, m_cache, QRectF(m_cache.rect()));
}
