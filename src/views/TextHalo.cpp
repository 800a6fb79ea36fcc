#include "views/TextHalo.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace TextHalo {

namespace {

// One pass along a line of `count` values `stride` apart: each value becomes the
// mean, or with `maximum` the largest, of the values within `half` of it.
void filterLine(uchar* data, int count, int stride, int half, bool maximum, std::vector<int>& line)
{
    for (int i = 0; i < count; ++i)
        line[static_cast<size_t>(i)] = data[i * stride];
    if (maximum) {
        for (int i = 0; i < count; ++i) {
            int best = 0;
            for (int j = std::max(0, i - half); j <= std::min(count - 1, i + half); ++j)
                best = std::max(best, line[static_cast<size_t>(j)]);
            data[i * stride] = static_cast<uchar>(best);
        }
        return;
    }
    int sum = 0;
    for (int j = -half; j <= half; ++j)
        sum += (j >= 0 && j < count) ? line[static_cast<size_t>(j)] : 0;
    for (int i = 0; i < count; ++i) {
        data[i * stride] = static_cast<uchar>(sum / (2 * half + 1));
        const int out = i - half;
        const int in = i + half + 1;
        sum -= (out >= 0) ? line[static_cast<size_t>(out)] : 0;
        sum += (in < count) ? line[static_cast<size_t>(in)] : 0;
    }
}

void filter(QImage& alpha, int half, bool maximum)
{
    const int w = alpha.width();
    const int h = alpha.height();
    const int stride = static_cast<int>(alpha.bytesPerLine());
    std::vector<int> line(static_cast<size_t>(std::max(w, h)));
    uchar* bits = alpha.bits();
    for (int y = 0; y < h; ++y)
        filterLine(bits + y * stride, w, 1, half, maximum, line);
    for (int x = 0; x < w; ++x)
        filterLine(bits + x, h, stride, half, maximum, line);
}

} // namespace

void blurAlpha(QImage& alpha, int radius)
{
    if (radius <= 0)
        return;
    const int half = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass)
        filter(alpha, half, false);
}

QImage haloMask(const QImage& alpha, int spread, int softness)
{
    QImage halo = alpha.convertToFormat(QImage::Format_Alpha8);
    if (spread > 0)
        filter(halo, spread, true);
    blurAlpha(halo, softness);
    // Softening thins the halo; bring its strongest part back to full strength and
    // keep a solid shoulder next to the shapes before it falls away.
    int peak = 0;
    for (int y = 0; y < halo.height(); ++y) {
        const uchar* row = halo.constScanLine(y);
        peak = std::max(peak, static_cast<int>(*std::max_element(row, row + halo.width())));
    }
    if (peak == 0)
        return halo;
    for (int y = 0; y < halo.height(); ++y) {
        uchar* row = halo.scanLine(y);
        for (int x = 0; x < halo.width(); ++x) {
            const double a = std::min(1.0, row[x] / double(peak));
            row[x] = static_cast<uchar>(std::lround(255.0 * (1.0 - (1.0 - a) * (1.0 - a))));
        }
    }
    return halo;
}

QImage tinted(const QImage& alpha, const QColor& color)
{
    QImage layer(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(color);
    QPainter p(&layer);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, alpha);
    return layer;
}

} // namespace TextHalo

void TextOutline::install(QLabel* label, int spread, const QColor& color)
{
    if (auto* outline = label->findChild<TextOutline*>(QString(), Qt::FindDirectChildrenOnly)) {
        outline->m_spread = spread;
        outline->m_color = color;
        outline->m_cache = QImage();
        label->update();
        return;
    }
    label->installEventFilter(new TextOutline(label, spread, color));
}

TextOutline::TextOutline(QLabel* label, int spread, const QColor& color)
    : QObject(label)
    , m_spread(spread)
    , m_color(color)
{
}

const QImage& TextOutline::outlineFor(QLabel* label)
{
    // The header repaints whenever the sticks beneath it move; the outline changes
    // only with the text.
    if (!m_cache.isNull() && m_cachedText == label->text() && m_cachedSize == label->size()
        && m_cachedFont == label->font())
        return m_cache;
    m_cachedText = label->text();
    m_cachedSize = label->size();
    m_cachedFont = label->font();
    // A bare twin of the label draws the glyphs, so the outline fits them exactly
    // wherever the label's alignment, indent and padding put them.
    QLabel bare;
    bare.setAttribute(Qt::WA_TranslucentBackground);
    bare.setTextFormat(label->textFormat());
    bare.setFont(label->font());
    bare.setAlignment(label->alignment());
    bare.setWordWrap(label->wordWrap());
    bare.setMargin(label->margin());
    bare.setIndent(label->indent());
    bare.setContentsMargins(label->contentsMargins());
    bare.setText(label->text());
    bare.resize(label->size());
    QImage glyphs(label->size(), QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    bare.render(&glyphs, QPoint(), QRegion(), QWidget::DrawChildren);
    m_cache = TextHalo::tinted(TextHalo::haloMask(glyphs, m_spread, m_spread), m_color);
    return m_cache;
}

bool TextOutline::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* label = static_cast<QLabel*>(watched);
        QPainter p(label);
        p.drawImage(0, 0, outlineFor(label));
    }
    return false;
}
