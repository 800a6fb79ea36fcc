#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>

// Text laid over the coloured sticks needs a band of contrast around its glyphs,
// whatever colour the stick under it has. Both the floating labels (a light glow)
// and the game screen's header (a dark outline) are drawn with the same halo.
namespace TextHalo {

// A soft halo around the shapes of `alpha` (Format_Alpha8): the shapes grown by
// `spread` pixels, then softened over `softness` pixels. The halo is at full
// strength next to the shapes and fades to nothing outward.
QImage haloMask(const QImage& alpha, int spread, int softness);

// A colour layer shaped by an alpha mask.
QImage tinted(const QImage& alpha, const QColor& color);

// Softens an alpha mask in place: three box passes, close to a Gaussian.
void blurAlpha(QImage& alpha, int radius);

} // namespace TextHalo

class QLabel;

// Gives a label a soft dark outline around its text, drawn under the text each
// time the label paints, so a caption stays readable over any stick. The outline
// lies inside the label: its padding leaves the room.
class TextOutline : public QObject {
    Q_OBJECT
public:
    // Outlines the label's text; on a label already outlined, changes the outline.
    static void install(QLabel* label, int spread, const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextOutline(QLabel* label, int spread, const QColor& color);
    const QImage& outlineFor(QLabel* label);

    int m_spread;
    QColor m_color;
    QImage m_cache;
    QString m_cachedText;
    QSize m_cachedSize;
    QFont m_cachedFont;
};
