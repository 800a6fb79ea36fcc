#pragma once
#include "rules/game/StickBoard.h"

#include <QGraphicsView>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRegion>

class StickItem;
class KVPegaVaretasViewDelegate;
class QGraphicsObject;

// The table the sticks are dealt on. The board (deal, crossing test, pick rule) is
// its rules object; this view mirrors each stick as an item and turns a click into
// a touch on the topmost stick under the pointer. Scene coordinates are the field's
// own points.
//
// The wood and the sticks at rest are drawn once into a picture of the table at the
// window's own pixels, and each frame copies from it: a pick draws again only the
// part the stick uncovers, a new board or a new scale or pixel ratio the whole
// picture. Wobbling sticks and the floating labels are drawn over it.
class KVPegaVaretasView : public QGraphicsView, private StickFieldObserver {
    Q_OBJECT
    Q_PROPERTY(qreal alpha READ alpha WRITE setAlpha)
public:
    // Laid out by the game screen's layout file.
    explicit KVPegaVaretasView(QWidget* parent = nullptr);
    ~KVPegaVaretasView() override;

    StickBoard& board() { return m_board; }
    const StickBoard& board() const { return m_board; }

    // A touch that ended inside this stick: the board's pick rule decides.
    void btnTouched(StickItem* stick);

    // --- The field under the names the game's design gives it ----------------------
    // The board holds them; these hand on to it for the game screen and the tests.
    void criarNovaPartida() { m_board.criarNovaPartida(); }
    void resetarPartidaAtual() { m_board.resetarPartidaAtual(); }
    bool verificaIntersecsao_and(const Stick& first, const Stick& second) const
    {
        return m_board.verificaIntersecsao_and(first, second);
    }
    // The match rules, who hear the picks, misses and the empty board.
    KVPegaVaretasViewDelegate* delegate() const { return m_board.delegate(); }
    void setDelegate(KVPegaVaretasViewDelegate* delegate) { m_board.setDelegate(delegate); }
    bool canPlay() const { return m_board.canPlay(); }
    void setCanPlay(bool canPlay) { m_board.setCanPlay(canPlay); }
    const std::vector<Stick>& arrayBotoes() const { return m_board.arrayBotoes(); }
    float larguraVareta() const { return m_board.larguraVareta(); }
    Rect limitesParaVaretas() const { return m_board.limitesParaVaretas(); }
    // --- end of the field's names ---------------------------------------------------

    // The stick item with this tag while it is on the board.
    StickItem* stickItem(int32_t tag) const;
    // Stick items in tag order, bottom first.
    QList<StickItem*> stickItems() const;
    // The topmost stick whose turned rectangle holds the point (field coordinates).
    StickItem* stickAt(const QPointF& point) const;
    // Lays an item (a floating label) on the table above everything on it; the next
    // reset takes it away with the sticks.
    void addFloatingItem(QGraphicsObject* item);
    // Everything laid on the table: sticks and floating items.
    QList<QGraphicsItem*> tableItems() const;

    // The field's frame in the idiom's points: the one it was given, else its place
    // on the screen measured at the window's factor. The board deals over it.
    QRectF frameInPoints() const;
    void setFrameInPoints(const QRectF& frame);

    // The field's opacity, as the end of a match fades it.
    qreal alpha() const;
    void setAlpha(qreal alpha);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void fitSceneToView();
    // The wood under the viewport's rectangle `area`, on a painter in viewport pixels.
    void drawWood(QPainter* painter, const QRect& area) const;
    // Brings the picture of the table up to date: whole when the view's scale, size,
    // place or pixel ratio changed since it was drawn, else where it went stale.
    void refreshPicture();
    // The picture under this part of the table (scene points) is drawn again.
    void redrawTable(const QRectF& sceneArea);
    void redrawWholeTable();
    void wobbleChanged(StickItem* stick);
    // Sticks above a wobbling one draw themselves over the wobble's area.
    void updateLiveAreas();
    void stickAdded(const Stick& stick, const std::string& imageName) override;
    void stickRemoved(int32_t tag) override;
    void allRemoved() override;

    StickBoard m_board;
    QGraphicsScene* m_scene;
    QGraphicsObject* m_table; // holds every stick and label, so one opacity fades them all
    QPixmap m_wood;
    std::vector<StickItem*> m_sticks; // by tag - 1; null once taken
    QPointer<StickItem> m_pressed;
    QRectF m_frameInPoints;
    std::vector<StickItem*> m_wobbling;

    QImage m_picture; // wood and sticks at rest, in device pixels
    QTransform m_pictureTransform;
    QPoint m_pictureOffset;
    QRegion m_pictureStale; // viewport pixels
    bool m_pictureWhollyStale = true;
};
