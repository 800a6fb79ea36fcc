#pragma once
#include "rules/game/Stick.h"

#include <QAbstractAnimation>
#include <QGraphicsObject>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>

#include <functional>

// A stick as it lies on the table: a length x thickness rectangle turned about its
// centre, showing its colour's image. Touches are handled by the field, which finds
// the topmost stick under the pointer.
//
// On the field, a stick at rest is part of the field's picture of the table and
// paints nothing of its own; it paints itself while it wobbles, and where a stick
// below it wobbles (its live area), so the wobble shows under the sticks above.
class StickItem : public QGraphicsObject {
    Q_OBJECT
    // A turn in degrees added to the drawing only: a wobble shows the stick turning
    // while touches still find it where it was dealt.
    Q_PROPERTY(qreal shownTurn READ shownTurn WRITE setShownTurn)
public:
    enum { Type = UserType + 71 };

    StickItem(const Stick& stick, const QPixmap& image, QGraphicsItem* parent = nullptr);
    ~StickItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    int32_t tag() const { return m_tag; }
    // The angle the stick was dealt at, in degrees clockwise on screen.
    qreal dealtRotation() const { return m_dealtRotation; }
    bool hasImage() const { return !m_image.isNull(); }
    qreal shownTurn() const { return m_shownTurn; }
    void setShownTurn(qreal degrees);
    // The angle the stick is drawn at right now, in degrees clockwise on screen.
    qreal shownRotation() const { return rotation() + m_shownTurn; }

    // The wobble that is running, so a new one can take its place.
    QAbstractAnimation* wobble() const { return m_wobble; }
    void setWobble(QAbstractAnimation* animation);
    // Turned from its dealt angle, or with a wobble running.
    bool isWobbling() const;
    // The part of the table (scene points) a wobble of this stick can cover.
    QRectF wobbleArea() const;

    // Set by the field that keeps its picture of the table: the stick is drawn
    // there while at rest, and `changed` hears when it starts or stops wobbling.
    void setInTablePicture(std::function<void(StickItem*)> changed);
    // Where (scene points) the stick paints itself although at rest: above a stick
    // that wobbles. Empty: nowhere.
    void setLiveArea(const QPainterPath& area);
    const QPainterPath& liveArea() const { return m_liveArea; }

    // Draws the stick at its dealt angle with smooth edges, at the resolution the
    // painter draws at. The painter holds the stick's own coordinates.
    void drawStick(QPainter* painter) const;

private:
    void wobbleChanged();
    void showContents();
    void drawInBands(QPainter* painter, qreal turn, const QPainterPath& clip) const;

    int32_t m_tag;
    QRectF m_rect;
    QPixmap m_image;
    qreal m_dealtRotation;
    qreal m_shownTurn = 0;
    QPointer<QAbstractAnimation> m_wobble;
    bool m_wasWobbling = false;
    std::function<void(StickItem*)> m_pictureChanged;
    QPainterPath m_liveArea;
};
