#include "views/KVPegaVaretasView.h"

#include "platform/system/Bundle.h"
#include "platform/system/Device.h"
#include "views/StickItem.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kBandPixels = 48;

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
    // Each frame copies the table's picture, which costs little per pixel; what
    // costs is a region of many rectangles, which the software rasteriser draws
    // span by span and hands to helper threads (ten times one rectangle). So a
    // frame draws the one rectangle that holds everything that changed.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    // The picture of the table is the field's own cache of its background.
    setCacheMode(QGraphicsView::CacheNone);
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

    m_sticks.reserve(StickBoard::kSticks);
    m_board.setFieldObserver(this);
    m_board.setIdiomSource([] { return platform::Device::isPhone(); });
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
    const double scale = platform::Device::scale();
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
    if (alpha == m_table->opacity())
        return;
    m_table->setOpacity(alpha);
    // The sticks at rest fade with the picture they are drawn in.
    viewport()->update();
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
}

void KVPegaVaretasView::fitSceneToView()
{
    // Sticks and labels keep the idiom's sizes in the scene; the view draws them
    // larger or smaller by the factor the whole screen is drawn at.
    const double scale = platform::Device::scale();
    setTransform(QTransform::fromScale(scale, scale));
    const QRectF frame = frameInPoints();
    setSceneRect(0, 0, frame.width(), frame.height());
}

void KVPegaVaretasView::drawWood(QPainter* painter, const QRect& area) const
{
    if (m_wood.isNull())
        return;
    // The wood continues the screen's own, tiled from the screen's corner at the
    // screen's size, whatever the scale of the sticks on it.
    const QPoint offset = parentWidget() ? pos() : QPoint();
    painter->drawTiledPixmap(area, m_wood, area.topLeft() + offset);
}

void KVPegaVaretasView::refreshPicture()
{
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize pixels = viewport()->size() * ratio;
    const QPoint offset = parentWidget() ? pos() : QPoint();
    if (m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio || m_pictureTransform != transform()
        || m_pictureOffset != offset) {
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_pictureTransform = transform();
        m_pictureOffset = offset;
        m_pictureWhollyStale = true;
    }
    if (m_picture.isNull())
        return;
    const QRect whole(QPoint(), viewport()->size());
    const QRegion stale = m_pictureWhollyStale ? QRegion(whole) : (m_pictureStale & whole);
    m_pictureWhollyStale = false;
    m_pictureStale = QRegion();
    if (stale.isEmpty())
        return;

    QPainter painter(&m_picture);
    // Drawn in bands of a few dozen pixel rows: a taller turned stick is split by the
    // software rasteriser among helper threads, and on a busy machine waiting for
    // them costs more than the drawing.
    const int bandRows = std::max(1, int(kBandPixels / ratio));
    QList<QRect> bands;
    for (const QRect& area : stale) {
        for (int top = area.top(); top <= area.bottom(); top += bandRows)
            bands.append(QRect(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top)));
    }
    for (const QRect& area : bands) {
        painter.resetTransform();
        painter.setClipRect(area);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawWood(&painter, area);
        const QRectF sceneArea = mapToScene(area.adjusted(-1, -1, 1, 1)).boundingRect();
        for (StickItem* stick : m_sticks) {
            if (!stick || stick->isWobbling() || !stick->sceneBoundingRect().intersects(sceneArea))
                continue;
            painter.setTransform(stick->sceneTransform() * m_pictureTransform);
            stick->drawStick(&painter);
        }
    }
}

void KVPegaVaretasView::redrawTable(const QRectF& sceneArea)
{
    const QRect area = mapFromScene(sceneArea).boundingRect().adjusted(-2, -2, 2, 2);
    m_pictureStale += area;
    viewport()->update(area);
}

void KVPegaVaretasView::redrawWholeTable()
{
    m_pictureWhollyStale = true;
    m_pictureStale = QRegion();
    viewport()->update();
}

void KVPegaVaretasView::drawBackground(QPainter* painter, const QRectF& rect)
{
    refreshPicture();
    const QRect area = painter->transform().mapRect(rect).toAlignedRect() & QRect(QPoint(), viewport()->size());
    if (m_picture.isNull() || area.isEmpty())
        return;
    const qreal alpha = m_table->opacity();
    painter->save();
    painter->resetTransform();
    if (alpha < 1) {
        // Wood under the fading picture: the sticks fade into the table, the wood stays.
        drawWood(painter, area);
        painter->setOpacity(alpha);
    }
    if (alpha > 0) {
        const qreal ratio = m_picture.devicePixelRatio();
        const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
        painter->drawImage(QRectF(area), m_picture, source);
    }
    painter->restore();
}

void KVPegaVaretasView::wobbleChanged(StickItem* stick)
{
    const auto found = std::find(m_wobbling.begin(), m_wobbling.end(), stick);
    if (stick->isWobbling() && found == m_wobbling.end())
        m_wobbling.push_back(stick);
    else if (!stick->isWobbling() && found != m_wobbling.end())
        m_wobbling.erase(found);
    redrawTable(stick->wobbleArea());
    updateLiveAreas();
}

void KVPegaVaretasView::updateLiveAreas()
{
    for (StickItem* stick : m_sticks) {
        if (!stick)
            continue;
        QPainterPath live;
        live.setFillRule(Qt::WindingFill);
        const QRectF bounds = stick->sceneBoundingRect();
        for (const StickItem* below : m_wobbling) {
            const QRectF area = below->wobbleArea();
            if (below->tag() < stick->tag() && area.intersects(bounds))
                live.addRect(area);
        }
        stick->setLiveArea(live);
    }
}

void KVPegaVaretasView::stickAdded(const Stick& stick, const std::string& imageName)
{
    const QPixmap image = platform::bundleImage(QString::fromStdString(imageName));
    auto* item = new StickItem(stick, image, m_table);
    item->setInTablePicture([this](StickItem* changed) { wobbleChanged(changed); });
    const auto index = static_cast<size_t>(stick.tag - 1);
    if (m_sticks.size() <= index)
        m_sticks.resize(index + 1, nullptr);
    m_sticks[index] = item;
    redrawWholeTable();
}

void KVPegaVaretasView::stickRemoved(int32_t tag)
{
    StickItem* item = stickItem(tag);
    if (!item)
        return;
    m_sticks[static_cast<size_t>(tag - 1)] = nullptr;
    if (m_pressed == item)
        m_pressed = nullptr;
    redrawTable(item->isWobbling() ? item->wobbleArea() : item->sceneBoundingRect());
    const auto wobbling = std::find(m_wobbling.begin(), m_wobbling.end(), item);
    if (wobbling != m_wobbling.end()) {
        m_wobbling.erase(wobbling);
        updateLiveAreas();
    }
    // Its wobble goes with it, and must not report to a field that has let it go.
    item->setInTablePicture(nullptr);
    delete item;
}

void KVPegaVaretasView::allRemoved()
{
    m_sticks.clear();
    m_wobbling.clear();
    m_pressed = nullptr;
    const QList<QGraphicsItem*> items = m_table->childItems();
    for (QGraphicsItem* item : items) {
        if (item->type() == StickItem::Type)
            static_cast<StickItem*>(item)->setInTablePicture(nullptr);
        delete item;
    }
    redrawWholeTable();
}
