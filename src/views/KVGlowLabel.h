#pragma once
#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QImage>

// A short-lived label on the stick field: text with a soft outer halo and a thin
// inner glow, 120 x 120 points around its position. The glow is drawn once into a
// cached image at the pixels it is shown at (the view's scale and the screen's
// pixel ratio), so a rising label costs only a blit per frame. It takes no touches.
class KVGlowLabel : public QGraphicsObject {
    Q_OBJECT
public:
    static KVGlowLabel* newGlowLabel();
    static KVGlowLabel* newGlowLabelWithTitle(const QString& title);
    static KVGlowLabel* newGlowLabelWithTitle_textColor(const QString& title, const QColor& textColor);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    bool clipsToBounds() const { return m_clips; }
    void setClipsToBounds(bool clips);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    int glowSize() const { return m_glowSize; }
    void setGlowSize(int size);
    QColor glowColor() const { return m_glowColor; }
    void setGlowColor(const QColor& color);
    int innerGlowSize() const { return m_innerGlowSize; }
    void setInnerGlowSize(int size);
    QColor innerGlowColor() const { return m_innerGlowColor; }
    void setInnerGlowColor(const QColor& color);

    // The drawing as it is cached (for tests and benchmarks): at one pixel per point
    // until the label is painted, then at the pixels per point it was painted at.
    const QImage& renderedImage();

private:
    explicit KVGlowLabel(QGraphicsItem* parent = nullptr);
    void invalidate();
    void render(qreal pixelsPerPoint, qreal pixelRatio);
    void renderGlow(qreal pixelsPerPoint, qreal pixelRatio);

    QSizeF m_size{120, 120};
    QString m_text;
    QColor m_textColor = Qt::black;
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_clips = false;
    QColor m_background = Qt::transparent;
    int m_glowSize = 0;
    QColor m_glowColor = Qt::transparent;
    int m_innerGlowSize = 0;
    QColor m_innerGlowColor = Qt::transparent;

    QImage m_cache;
    qreal m_cacheScale = 1;
    bool m_dirty = true;
};
