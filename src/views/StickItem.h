#pragma once
#include "rules/game/Stick.h"

#include <QAbstractAnimation>
#include <QGraphicsObject>
#include <QPixmap>
#include <QPointer>

// A stick as it lies on the table: a length x thickness rectangle turned about its
// centre, showing its colour's image. Touches are handled by the field, which finds
// the topmost stick under the pointer.
class StickItem : public QGraphicsObject {
    Q_OBJECT
    // A turn in degrees added to the drawing only: a wobble shows the stick turning
    // while touches still find it where it was dealt.
    Q_PROPERTY(qreal shownTurn READ shownTurn WRITE setShownTurn)
public:
    enum { Type = UserType + 71 };

    StickItem(const Stick& stick, const QPixmap& image, QGraphicsItem* parent = nullptr);
    // Its turned picture goes with it: no later board deals the same stick again.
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

    // Forgets the sticks turned so far (benchmarks measure a board never seen before).
    static void clearTurnedSticks();
    // How many turned sticks are kept for drawing.
    static int turnedStickCount();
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
    qreal m_shownTurn = 0;
    QPointer<QAbstractAnimation> m_wobble;
    QString m_turnKey;
    bool m_turnWaiting = false;

    void waitForTurn();
};
