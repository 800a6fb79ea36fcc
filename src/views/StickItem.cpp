#include "views/StickItem.h"

#include <QCache>
#include <QElapsedTimer>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Sticks turned to their angle, drawn once with smooth edges and then only copied:
// a smooth turn of every stick in every frame costs several times more. A board
// shows at most 71 of the 500 colour and angle pairs.
struct TurnedStick {
    QPixmap pixmap;
    QPointF offset; // from the stick's centre to the pixmap's corner
};

QCache<QString, TurnedStick>& turnedSticks()
{
    // Room for two tablet boards of different sticks (in kilobytes). Angles are
    // dealt at random, so a turned stick is of no use once its item is gone, and
    // each item takes its own out: the cache holds the boards on show, no more.
    static QCache<QString, TurnedStick> cache(64 * 1024);
    return cache;
}

// The stick image at the stick's size, scaled smoothly once per colour.
QImage sizedImage(const QPixmap& image, qint64 imageKey, const QSize& size)
{
    static QCache<QString, QImage> cache(16);
    const QString key = QStringLiteral("%1/%2x%3").arg(imageKey).arg(size.width()).arg(size.height());
    if (QImage* found = cache.object(key))
        return *found;
    QImage sized = image.toImage()
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                       .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    cache.insert(key, new QImage(sized));
    return sized;
}

// Two pixels' worth of blending at once: red and blue, then alpha and green.
inline quint32 mix(quint32 a, quint32 b, quint32 t)
{
    const quint32 rb = (((a & 0x00ff00ff) * (256 - t) + (b & 0x00ff00ff) * t) >> 8) & 0x00ff00ff;
    const quint32 ag = ((((a >> 8) & 0x00ff00ff) * (256 - t) + ((b >> 8) & 0x00ff00ff) * t)) & 0xff00ff00;
    return rb | ag;
}

// `padded` has a transparent border of kPad pixels, so every sample it is asked
// for lies inside it.
constexpr int kPad = 2;

// A sample at (u, v) of the unpadded image, given in 16.16 fixed point with the
// padding already added.
inline quint32 bilinear(const uchar* bits, qsizetype bytesPerLine, qint32 u, qint32 v)
{
    const int x0 = u >> 16;
    const int y0 = v >> 16;
    const auto tx = quint32((u >> 8) & 0xff);
    const auto ty = quint32((v >> 8) & 0xff);
    const auto* top = reinterpret_cast<const quint32*>(bits + y0 * bytesPerLine) + x0;
    const auto* bottom = reinterpret_cast<const quint32*>(bits + (y0 + 1) * bytesPerLine) + x0;
    return mix(mix(top[0], top[1], tx), mix(bottom[0], bottom[1], tx), ty);
}

// The x range of a row in which a + b * x stays within [lo, hi].
void clampRange(double a, double b, double lo, double hi, double& from, double& to)
{
    if (std::abs(b) < 1e-12) {
        if (a < lo || a > hi)
            to = from - 1;
        return;
    }
    double x1 = (lo - a) / b;
    double x2 = (hi - a) / b;
    if (x1 > x2)
        std::swap(x1, x2);
    from = std::max(from, x1);
    to = std::min(to, x2);
}

// The stick turned by `degrees` about its centre, sampled bilinearly from its image.
// Only the pixels the turned stick covers are sampled: a general smooth turn of
// the whole square costs four to eight times as much.
QImage turnedImage(const QImage& image, const QRectF& rect, qreal degrees, const QRect& pixels)
{
    QImage padded(image.width() + 2 * kPad, image.height() + 2 * kPad, QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    {
        QPainter p(&padded);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(kPad, kPad, image);
    }
    QImage canvas(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const uchar* bits = padded.constBits();
    const qsizetype bytesPerLine = padded.bytesPerLine();
    // Fixed-point stepping drifts a little over a row; never past the last pair.
    const qint32 maxU = (padded.width() - 2) << 16;
    const qint32 maxV = (padded.height() - 2) << 16;
    uchar* canvasBits = canvas.bits();
    const qsizetype canvasBytesPerLine = canvas.bytesPerLine();
    const double radians = qDegreesToRadians(degrees);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double scaleX = image.width() / rect.width();
    const double scaleY = image.height() / rect.height();
    for (int y = 0; y < canvas.height(); ++y) {
        const double py = y + 0.5 + pixels.top();
        // Item point of canvas pixel x: (x + 0.5 + left, py); turned back by the angle.
        const double ux0 = (0.5 + pixels.left()) * c + py * s;
        const double vy0 = -(0.5 + pixels.left()) * s + py * c;
        // Image coordinates: su = (u - rect.left) * scaleX - 0.5, linear in x.
        const double suA = (ux0 - rect.left()) * scaleX - 0.5, suB = c * scaleX;
        const double svA = (vy0 - rect.top()) * scaleY - 0.5, svB = -s * scaleY;
        double from = 0;
        double to = canvas.width() - 1;
        clampRange(suA, suB, -1.0, image.width(), from, to);
        clampRange(svA, svB, -1.0, image.height(), from, to);
        if (to < from)
            continue;
        auto* row = reinterpret_cast<quint32*>(canvasBits + y * canvasBytesPerLine);
        // Inside the range only, so every sample stays within the padded image.
        const int first = std::max(0, int(std::ceil(from)));
        const int last = std::min(canvas.width() - 1, int(std::floor(to)));
        auto u = qint32((suA + kPad + suB * first) * 65536.0);
        auto v = qint32((svA + kPad + svB * first) * 65536.0);
        const auto du = qint32(suB * 65536.0);
        const auto dv = qint32(svB * 65536.0);
        for (int x = first; x <= last; ++x, u += du, v += dv)
            row[x] = bilinear(bits, bytesPerLine, std::clamp(u, 0, maxU), std::clamp(v, 0, maxV));
    }
    return canvas;
}

QString turnKey(qint64 imageKey, const QRectF& rect, qreal degrees)
{
    return QStringLiteral("%1/%2x%3/%4").arg(imageKey).arg(rect.width()).arg(rect.height()).arg(degrees, 0, 'g', 17);
}

const TurnedStick* makeTurnedStick(
    const QString& key, const QPixmap& pixmap, qint64 imageKey, const QRectF& rect, qreal degrees)
{
    if (const TurnedStick* found = turnedSticks().object(key))
        return found;
    const QImage image = sizedImage(pixmap, imageKey, rect.size().toSize());
    QTransform turn;
    turn.rotate(degrees);
    const QRect pixels = turn.mapRect(rect).adjusted(-1, -1, 1, 1).toAlignedRect();
    const QImage canvas = turnedImage(image, rect, degrees, pixels);
    auto* turned = new TurnedStick{QPixmap::fromImage(canvas), QPointF(pixels.topLeft())};
    const int cost = std::max(1, int(qint64(canvas.sizeInBytes()) / 1024));
    turnedSticks().insert(key, turned, cost);
    return turnedSticks().object(key);
}

// Sticks waiting to be turned. A new board would cost tens of milliseconds to
// turn at once; it is turned a few sticks per pass of the event loop instead,
// and until then each stick is drawn turned on the fly without smoothing.
QList<QPointer<StickItem>>& waitingSticks()
{
    static QList<QPointer<StickItem>> waiting;
    return waiting;
}

bool turningScheduled = false;
constexpr qint64 kTurningBudgetNs = 4'000'000;

void turnSomeSticks()
{
    turningScheduled = false;
    QElapsedTimer clock;
    clock.start();
    auto& waiting = waitingSticks();
    while (!waiting.isEmpty() && clock.nsecsElapsed() < kTurningBudgetNs) {
        QPointer<StickItem> item = waiting.takeFirst();
        if (item)
            item->turnNow();
    }
    if (!waiting.isEmpty()) {
        turningScheduled = true;
        QTimer::singleShot(0, &turnSomeSticks);
    }
}

} // namespace

void StickItem::clearTurnedSticks()
{
    turnedSticks().clear();
}

int StickItem::turnedStickCount()
{
    return int(turnedSticks().count());
}

void StickItem::turnWaitingSticks()
{
    auto& waiting = waitingSticks();
    while (!waiting.isEmpty()) {
        QPointer<StickItem> item = waiting.takeFirst();
        if (item)
            item->turnNow();
    }
}

void StickItem::turnNow()
{
    m_turnWaiting = false;
    if (m_image.isNull())
        return;
    makeTurnedStick(m_turnKey, m_image, m_image.cacheKey(), m_rect, m_dealtRotation);
    update();
}

void StickItem::waitForTurn()
{
    if (m_turnWaiting)
        return;
    m_turnWaiting = true;
    waitingSticks().append(this);
    if (!turningScheduled) {
        turningScheduled = true;
        QTimer::singleShot(0, &turnSomeSticks);
    }
}

StickItem::StickItem(const Stick& stick, const QPixmap& image, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_tag(stick.tag)
    , m_rect(-stick.length / 2.0, -stick.thickness / 2.0, stick.length, stick.thickness)
    , m_image(image)
    , m_dealtRotation(qRadiansToDegrees(static_cast<double>(stick.angle)))
{
    setPos(stick.center.x, stick.center.y);
    setRotation(m_dealtRotation);
    setAcceptedMouseButtons(Qt::NoButton);
    // The exposed part lets a frame in which only a label moved copy only that part.
    setFlag(ItemUsesExtendedStyleOption);
    if (!m_image.isNull())
        m_turnKey = turnKey(m_image.cacheKey(), m_rect, m_dealtRotation);
}

StickItem::~StickItem()
{
    if (!m_turnKey.isEmpty())
        turnedSticks().remove(m_turnKey);
}

QRectF StickItem::boundingRect() const
{
    QRectF drawn = m_rect;
    if (m_shownTurn != 0)
        drawn = drawn.united(QTransform().rotate(m_shownTurn).mapRect(m_rect));
    // The smooth edge of a turned stick reaches one point beyond its rectangle.
    return drawn.adjusted(-1, -1, 1, 1);
}

void StickItem::setShownTurn(qreal degrees)
{
    if (degrees == m_shownTurn)
        return;
    prepareGeometryChange();
    m_shownTurn = degrees;
    update();
}

QPainterPath StickItem::shape() const
{
    QPainterPath path;
    path.addRect(m_rect);
    return path;
}

void StickItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (m_image.isNull())
        return;
    const QTransform& world = painter->worldTransform();
    // Lying as dealt on an unscaled view: copy the stick turned beforehand.
    if (world.type() <= QTransform::TxRotate && m_shownTurn == 0 && qFuzzyCompare(rotation(), m_dealtRotation)
        && qFuzzyCompare(qAbs(world.determinant()), 1.0)) {
        const TurnedStick* turned = turnedSticks().object(m_turnKey);
        if (!turned) {
            waitForTurn();
            painter->drawPixmap(m_rect, m_image, QRectF(m_image.rect()));
            return;
        }
        {
            const QPointF centre = world.map(QPointF(0, 0));
            const QPointF corner = centre + turned->offset;
            const QPoint at(qRound(corner.x()), qRound(corner.y()));
            QRect target(at, turned->pixmap.size());
            if (option)
                target &= world.mapRect(option->exposedRect).toAlignedRect().adjusted(-1, -1, 1, 1);
            if (target.isEmpty())
                return;
            painter->save();
            painter->resetTransform();
            painter->drawPixmap(target, turned->pixmap, target.translated(-at));
            painter->restore();
            return;
        }
    }
    // Wobbling: turned as it is shown right now, for a few frames only.
    painter->save();
    painter->rotate(m_shownTurn);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(m_rect, m_image, QRectF(m_image.rect()));
    painter->restore();
}
