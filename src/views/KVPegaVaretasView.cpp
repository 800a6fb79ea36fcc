#include "views/KVPegaVaretasView.h"

#include "platform/Bundle.h"
#include "platform/Device.h"
#include "views/StickItem.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Holds what lies on the table; draws nothing itself.
class TableItem : public QGraphicsObject {
public:
    TableItem() { setFlag(ItemHasNoContents); }
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override { }
};

} // namespace

KVPegaVaretasView::KVPegaVaretasView(QWidget* parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
    , m_table(new TableItem)
    , m_wood(platform::bundleImage(QStringLiteral("Texture_Wood")))
{
    // The sticks are drawn with their own soft edges; antialiasing every frame
    // would cost three times as much.
    setRenderHint(QPainter::Antialiasing, false);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setCacheMode(QGraphicsView::CacheBackground);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setInteractive(true);
    // Clear where there is no wood, so the screen beneath shows through.
    setStyleSheet(QStringLiteral("background: transparent"));
    viewport()->setAutoFillBackground(false);

    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_scene->addItem(m_table);
    setScene(m_scene);
    fitSceneToView();

    m_sticks.reserve(PegaVaretasBoard::kSticks);
    m_board.setFieldObserver(this);
    m_board.setIdiomSource([] { return Device::isPhone(); });
    // The board deals in the idiom's points; the window shows the table at its factor.
    m_board.setFrameSource([this] {
        const QRectF frame = frameInPoints();
        return Rect{frame.x(), frame.y(), frame.width(), frame.height()};
    });
}

KVPegaVaretasView::~KVPegaVaretasView()
{
    m_board.setFieldObserver(nullptr);
}

void KVPegaVaretasView::btnTouched(StickItem* stick)
{
    if (stick)
        m_board.btnTouched(stick->tag());
}

StickItem* KVPegaVaretasView::stickItem(int32_t tag) const
{
    if (tag < 1 || static_cast<size_t>(tag) > m_sticks.size())
        return nullptr;
    return m_sticks[static_cast<size_t>(tag - 1)];
}

QList<StickItem*> KVPegaVaretasView::stickItems() const
{
    QList<StickItem*> out;
    for (StickItem* item : m_sticks) {
        if (item)
            out.append(item);
    }
    return out;
}

StickItem* KVPegaVaretasView::stickAt(const QPointF& point) const
{
    // Floating labels take no touches: look past them to the sticks.
    const QList<QGraphicsItem*> under = m_scene->items(point, Qt::IntersectsItemShape, Qt::DescendingOrder);
    for (QGraphicsItem* item : under) {
        if (item->type() == StickItem::Type)
            return static_cast<StickItem*>(item);
    }
    return nullptr;
}

void KVPegaVaretasView::addFloatingItem(QGraphicsObject* item)
{
    item->setParentItem(m_table);
    item->setAcceptedMouseButtons(Qt::NoButton);
}

QList<QGraphicsItem*> KVPegaVaretasView::tableItems() const
{
    return m_table->childItems();
}

QRectF KVPegaVaretasView::frameInPoints() const
{
    if (!m_frameInPoints.isEmpty())
        return m_frameInPoints;
    const double scale = Device::scale();
    return QRectF(x() / scale, y() / scale, width() / scale, height() / scale);
}

void KVPegaVaretasView::setFrameInPoints(const QRectF& frame)
{
    m_frameInPoints = frame;
    fitSceneToView();
}

qreal KVPegaVaretasView::alpha() const
{
    return m_table->opacity();
}

void KVPegaVaretasView::setAlpha(qreal alpha)
{
    m_table->setOpacity(alpha);
}

void KVPegaVaretasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = stickAt(mapToScene(event->position().toPoint()));
    event->accept();
}

void KVPegaVaretasView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void KVPegaVaretasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second quick press is a touch of its own.
    mousePressEvent(event);
}

void KVPegaVaretasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    QPointer<StickItem> pressed = m_pressed;
    m_pressed = nullptr;
    if (!pressed)
        return;
    // The touch counts when it ends inside the stick it began on.
    const QPointF local = pressed->mapFromScene(mapToScene(event->position().toPoint()));
    if (pressed->contains(local))
        btnTouched(pressed);
}

void KVPegaVaretasView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    fitSceneToView();
    resetCachedContent();
}

void KVPegaVaretasView::fitSceneToView()
{
    // Sticks and labels keep the idiom's sizes in the scene; the view draws them
    // larger or smaller by the factor the whole screen is drawn at.
    const double scale = Device::scale();
    setTransform(QTransform::fromScale(scale, scale));
    const QRectF frame = frameInPoints();
    setSceneRect(0, 0, frame.width(), frame.height());
}

void KVPegaVaretasView::drawBackground(QPainter* painter, const QRectF& rect)
{
    if (m_wood.isNull())
        return;
    // The wood continues the screen's own, tiled from the screen's corner at the
    // screen's size, whatever the scale of the sticks on it.
    const QPoint offset = parentWidget() ? pos() : QPoint();
    const QRectF area = painter->transform().mapRect(rect);
    painter->save();
    painter->resetTransform();
    painter->drawTiledPixmap(area, m_wood, area.topLeft() + offset);
    painter->restore();
}

void KVPegaVaretasView::stickAdded(const Stick& stick, const std::string& imageName)
{
    const QPixmap image = platform::bundleImage(QString::fromStdString(imageName));
    auto* item = new StickItem(stick, image, m_table);
    const auto index = static_cast<size_t>(stick.tag - 1);
    if (m_sticks.size() <= index)
        m_sticks.resize(index + 1, nullptr);
    m_sticks[index] = item;
}

void KVPegaVaretasView::stickRemoved(int32_t tag)
{
    StickItem* item = stickItem(tag);
    if (!item)
        return;
    m_sticks[static_cast<size_t>(tag - 1)] = nullptr;
    if (m_pressed == item)
        m_pressed = nullptr;
    delete item;
}

void KVPegaVaretasView::allRemoved()
{
    m_sticks.clear();
    m_pressed = nullptr;
    const QList<QGraphicsItem*> items = m_table->childItems();
    for (QGraphicsItem* item : items)
        delete item;
}
