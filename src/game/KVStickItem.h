#pragma once
#include "game/rules/KVStick.h"

#include <QGraphicsObject>
#include <QPixmap>
#include <QAbstractAnimation>
#include <QPointer>


// A stick as it lies on the table: a length x thickness rectangle turned about its
// centre, showing its colour's image. Touches are handled by the field, which finds
// the topmost stick under the pointer.
class KVStickItem : public QGraphicsObject {
    Q_OBJECT
public:
    enum { Type = UserType + 71 };

    KVStickItem(const KVStick& stick, const QPixmap& image, QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    int32_t tag() const { return m_tag; }
    // The angle the stick was dealt at, in degrees clockwise on screen.
    qreal dealtRotation() const { return m_dealtRotation; }
    bool hasImage() const { return !m_image.isNull(); }

    // Forgets the sticks turned so far (benchmarks measure a board never seen before).
    static void clearTurnedSticks();
    // Turns every stick still waiting for its turn now, rather than a few per pass
    // of the event loop.
    static void turnWaitingSticks();
    // Draws this stick turned to its dealt angle, smoothed, for every later frame.
    void turnNow();

    // The wobble that is running, so a new one can take its place.
    QAbstractAnimation* wobble() const { return m_wobble; }
    void setWobble(QAbstractAnimation* animation) { m_wobble = animation; }

private:
    int32_t m_tag;
    QRectF m_rect;
    QPixmap m_image;
    qreal m_dealtRotation;
    QPointer<QAbstractAnimation> m_wobble;
    QString m_turnKey;
    bool m_turnWaiting = false;

    void waitForTurn();
};
