// Draws the game's artwork into resources/images/ and the desktop icon, in every size the
// icon theme asks for, into resources/icons/. Built by hand, not by the game's build:
//
//   g++ -std=c++20 -O2 -fPIC tools/make_images.cpp -o /tmp/make_images $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/make_images resources/images resources/icons
//
// Everything is drawn from code with fixed seeds, so running it again gives the same files.
// Images are drawn at twice their size in points, for sharp edges on dense screens, and
// again at twice that as NAME@2x.png for a window that draws the game larger still (a
// large or full-screen window, a desktop at 200 %); the game picks the one it needs.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// --- Tileable noise ---------------------------------------------------------------------

// Value noise on a lattice that wraps every `period` cells, so the texture tiles.
class PeriodicNoise {
public:
    PeriodicNoise(int periodX, int periodY, uint32_t seed)
        : m_px(periodX)
        , m_py(periodY)
        , m_values(size_t(periodX) * size_t(periodY))
    {
        uint32_t s = seed;
        for (double& v : m_values) {
            s = s * 1664525u + 1013904223u;
            v = double(s >> 8) / double(1u << 24);
        }
    }
    // x in [0, periodX), y in [0, periodY) lattice units; smooth between lattice points.
    double at(double x, double y) const
    {
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = smooth(x - x0), fy = smooth(y - y0);
        const double a = cell(x0, y0), b = cell(x0 + 1, y0), c = cell(x0, y0 + 1), d = cell(x0 + 1, y0 + 1);
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
    }

private:
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    double cell(int x, int y) const
    {
        x = ((x % m_px) + m_px) % m_px;
        y = ((y % m_py) + m_py) % m_py;
        return m_values[size_t(y) * size_t(m_px) + size_t(x)];
    }
    int m_px, m_py;
    std::vector<double> m_values;
};

QColor mix(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// --- The table ----------------------------------------------------------------------------

// Warm planks with grain running across; every feature repeats with the tile's size.
QImage woodTexture(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    const PeriodicNoise coarse(4, 8, 7), fine(16, 64, 11), pores(64, 128, 23);
    const QColor light(206, 146, 86), dark(146, 88, 44), deep(112, 64, 30);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double u = double(x) / size, v = double(y) / size;
            // The grain bends with low-frequency noise; the sine's phase stays periodic in v.
            const double warp = coarse.at(u * 4, v * 8) * 2.2 + fine.at(u * 16, v * 64) * 0.25;
            const double rings = 0.5 + 0.5 * std::sin(2 * M_PI * (v * 14 + warp));
            const double streak = std::pow(rings, 3.0);
            const double pore = pores.at(u * 64, v * 128);
            QColor c = mix(light, dark, 0.25 + 0.6 * streak);
            c = mix(c, deep, std::max(0.0, pore - 0.78) * 1.6);
            c = mix(c, light.lighter(112), std::max(0.0, 0.2 - pore) * 0.9);
            // Two planks per tile, the seams dark and straight so they line up between tiles;
            // a seam is as wide as a 256-pixel tile's, in the tile's own scale.
            const int plank = size / 2;
            const int line = std::max(1, size / 256);
            const int seam = y % plank;
            if (seam < line)
                c = mix(c, deep.darker(150), 0.75);
            else if (seam < 2 * line)
                c = mix(c, light.lighter(115), 0.35);
            image.setPixelColor(x, y, c);
        }
    }
    return image;
}

// --- Sticks -------------------------------------------------------------------------------

// A round stick lying along the image: painted shaft, bare wooden pointed tips, shaded across
// its thickness as a cylinder lit from above. The margin keeps the antialiased edge inside
// the image, so the field can draw the sticks rotated without antialiasing.
QImage stick(const QColor& paint, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const double margin = 2.5;
    const QRectF body(margin, margin, width - 2 * margin, height - 2 * margin);
    const double r = body.height() / 2;
    const double tip = body.height() * 1.6; // length of each sharpened end
    const double cy = body.center().y();

    // The outline: a shaft with cones at both ends, the points slightly rounded.
    QPainterPath outline;
    const double pointR = r * 0.18;
    outline.moveTo(body.left() + tip, body.top());
    outline.lineTo(body.right() - tip, body.top());
    outline.lineTo(body.right() - pointR, cy - pointR);
    outline.quadTo(body.right() + pointR * 0.4, cy, body.right() - pointR, cy + pointR);
    outline.lineTo(body.right() - tip, body.bottom());
    outline.lineTo(body.left() + tip, body.bottom());
    outline.lineTo(body.left() + pointR, cy + pointR);
    outline.quadTo(body.left() - pointR * 0.4, cy, body.left() + pointR, cy - pointR);
    outline.closeSubpath();

    auto cylinder = [&](const QColor& base) {
        QLinearGradient g(0, body.top(), 0, body.bottom());
        g.setColorAt(0.00, base.darker(170));
        g.setColorAt(0.18, base.lighter(125));
        g.setColorAt(0.30, base.lighter(160));
        g.setColorAt(0.42, base.lighter(115));
        g.setColorAt(0.75, base.darker(125));
        g.setColorAt(1.00, base.darker(230));
        return g;
    };

    p.setPen(Qt::NoPen);
    // Bare wood on the sharpened ends.
    p.setBrush(cylinder(QColor(214, 170, 112)));
    p.drawPath(outline);

    // The paint covers the shaft and a little of each cone, ending in a soft band.
    const double paintStart = body.left() + tip * 0.85, paintEnd = body.right() - tip * 0.85;
    p.save();
    p.setClipPath(outline);
    p.setBrush(cylinder(paint));
    p.drawRect(QRectF(paintStart, 0, paintEnd - paintStart, height));
    // Thin lighter rings where the paint ends, as on turned sticks.
    for (double x : {paintStart + 6.0, paintEnd - 10.0}) {
        p.setBrush(cylinder(paint.lighter(135)));
        p.drawRect(QRectF(x, 0, 4, height));
    }
    // A soft specular line along the length.
    QLinearGradient shine(0, body.top(), 0, body.bottom());
    shine.setColorAt(0.20, QColor(255, 255, 255, 0));
    shine.setColorAt(0.29, QColor(255, 255, 255, paint.lightness() < 60 ? 120 : 90));
    shine.setColorAt(0.38, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawRect(QRectF(body.left() + tip * 0.5, 0, body.width() - tip, height));
    p.restore();

    // A thin dark rim keeps the stick readable against the wood and the other sticks.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 24, 12, 150), 1.5));
    p.drawPath(outline);
    return image;
}

// --- Buttons and panels ---------------------------------------------------------------------

QFont boldFont(double pixelSize)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    f.setPixelSize(int(pixelSize));
    return f;
}

// A round wooden token carrying a dark sign: the pause, resume, restart and menu buttons.
enum class Sign { Pause, Resume, Restart, Menu };

// `d` is the density: 2 draws the same picture at twice the pixels, rims and shadows too.
QImage token(int size, Sign sign, double d)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(3 * d, 3 * d, size - 6 * d, size - 8 * d);
    // Shadow under the token.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawEllipse(disc.translated(0, 2 * d));
    QRadialGradient g(disc.center() - QPointF(0, size * 0.18), size * 0.6);
    g.setColorAt(0, QColor(250, 214, 150));
    g.setColorAt(0.7, QColor(196, 128, 62));
    g.setColorAt(1, QColor(120, 66, 26));
    p.setBrush(g);
    p.setPen(QPen(QColor(70, 38, 14), size / 36.0));
    p.drawEllipse(disc.adjusted(d, d, -d, -d));

    const QColor ink(70, 38, 14);
    const double cx = disc.center().x(), cy = disc.center().y();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (sign) {
    case Sign::Pause: {
        const double barW = size * 0.13, barH = size * 0.42;
        for (double dx : {-size * 0.12, size * 0.12})
            p.drawRoundedRect(QRectF(cx + dx - barW / 2, cy - barH / 2, barW, barH), barW * 0.3, barW * 0.3);
        break;
    }
    case Sign::Resume: {
        QPainterPath tri;
        const double r = size * 0.24;
        tri.moveTo(cx - r * 0.7, cy - r);
        tri.lineTo(cx + r * 1.05, cy);
        tri.lineTo(cx - r * 0.7, cy + r);
        tri.closeSubpath();
        p.setPen(QPen(ink, size * 0.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tri);
        break;
    }
    case Sign::Restart: {
        const double r = size * 0.22, w = size * 0.085;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, w, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(QRectF(cx - r, cy - r, 2 * r, 2 * r), 100 * 16, 290 * 16);
        // Arrow head at the open end of the arc, pointing along it.
        const double a = qDegreesToRadians(100.0);
        const QPointF end(cx + r * std::cos(a), cy - r * std::sin(a));
        QPainterPath head;
        head.moveTo(end + QPointF(size * 0.13, 0));
        head.lineTo(end + QPointF(-size * 0.02, -size * 0.11));
        head.lineTo(end + QPointF(-size * 0.02, size * 0.11));
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(head);
        break;
    }
    case Sign::Menu: {
        const double w = size * 0.44, h = size * 0.08;
        for (double dy : {-size * 0.14, 0.0, size * 0.14})
            p.drawRoundedRect(QRectF(cx - w / 2, cy + dy - h / 2, w, h), h / 2, h / 2);
        break;
    }
    }
    return image;
}

// The face of every menu button: a rounded wooden board with a light rim, meant to be
// stretched by its middle (a nine-slice image; the corners are 24 pixels).
QImage buttonBoard(int w, int h, const QColor& top, const QColor& bottom, double d)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2 * d, 2 * d, w - 4 * d, h - 6 * d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 20, 6, 110));
    p.drawRoundedRect(r.translated(0, 3 * d), 20 * d, 20 * d);
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(QColor(72, 38, 12), 3 * d));
    p.drawRoundedRect(r.adjusted(1.5 * d, 1.5 * d, -1.5 * d, -1.5 * d), 18 * d, 18 * d);
    p.setPen(QPen(QColor(255, 236, 190, 140), 2 * d));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(5 * d, 5 * d, -5 * d, -5 * d), 14 * d, 14 * d);
    return image;
}

// A few sticks crossed on top of each other: the picture on the start panel.
QImage startPanelArt(int w, int h, const std::vector<QImage>& sticks)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    struct Placed {
        int colour;
        double angle;
        double dx, dy;
    };
    const Placed placed[] = {{4, -28, -20, 10}, {2, 14, 10, -12}, {3, -6, 0, 24}, {1, 36, 16, 4}, {0, -48, -6, -6}};
    const double scale = double(w) * 0.58 / sticks[0].width();
    for (const Placed& s : placed) {
        p.save();
        p.translate(w / 2.0 + s.dx * w / 300.0, h / 2.0 + s.dy * h / 200.0);
        p.rotate(s.angle);
        p.scale(scale, scale);
        p.drawImage(QPointF(-sticks[size_t(s.colour)].width() / 2.0, -sticks[size_t(s.colour)].height() / 2.0),
            sticks[size_t(s.colour)]);
        p.restore();
    }
    return image;
}

// The game's name in warm letters over two crossed sticks.
QImage logo(int w, int h, const std::vector<QImage>& sticks)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = double(w) * 0.95 / sticks[0].width();
    for (auto [colour, angle] : {std::pair{1, -9.0}, std::pair{2, 8.0}}) {
        p.save();
        p.translate(w / 2.0, h * 0.55);
        p.rotate(angle);
        p.scale(scale, scale);
        p.drawImage(QPointF(-sticks[size_t(colour)].width() / 2.0, -sticks[size_t(colour)].height() / 2.0),
            sticks[size_t(colour)]);
        p.restore();
    }
    QPainterPath text;
    const QFont font = boldFont(h * 0.62);
    text.addText(0, 0, font, QStringLiteral("Mirrel"));
    const QRectF b = text.boundingRect();
    text.translate(w / 2.0 - b.center().x(), h / 2.0 - b.center().y());
    // Dark outline and drop shadow first, then the gold face.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 14, 4, 120));
    p.drawPath(text.translated(w / 150.0, h / 40.0));
    p.setPen(QPen(QColor(66, 30, 8), h * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    QLinearGradient face(0, h / 2.0 + b.top() * 0.5, 0, h / 2.0 - b.top() * 0.5);
    face.setColorAt(0, QColor(255, 240, 170));
    face.setColorAt(0.5, QColor(250, 196, 64));
    face.setColorAt(1, QColor(212, 120, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(text);
    return image;
}

// The desktop icon: three sticks crossed over a rounded wooden tile. It is drawn once large
// and scaled down, so every size shows the same picture; the sticks are drawn thicker than
// on the table, so they stay sticks and not hairlines at 16 pixels.
QImage icon(int size)
{
    constexpr int kMaster = 1024;
    QImage image(kMaster, kMaster, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF tile(kMaster * 0.04, kMaster * 0.04, kMaster * 0.92, kMaster * 0.92);
    const double radius = kMaster * 0.18;
    QPainterPath shape;
    shape.addRoundedRect(tile, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 14, 4, 90));
    p.drawPath(shape.translated(0, kMaster * 0.015));
    // The table's own wood, its grain grown so it reads at small sizes.
    QBrush wood(woodTexture(256));
    wood.setTransform(QTransform::fromScale(2.5, 2.5));
    p.setBrush(wood);
    p.drawPath(shape);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(72, 38, 12), kMaster * 0.025));
    p.drawPath(shape);

    const struct {
        QColor paint;
        double angle;
    } crossed[] = {{QColor(250, 204, 20), 38}, {QColor(30, 84, 210), -42}, {QColor(206, 30, 36), -4}};
    const QImage sample = stick(Qt::black, 800, 120);
    const double scale = tile.width() * 0.98 / sample.width();
    p.save();
    p.setClipPath(shape);
    for (const auto& s : crossed) {
        const QImage art = stick(s.paint, 800, 120);
        p.save();
        p.translate(tile.center());
        p.rotate(s.angle);
        p.scale(scale, scale);
        p.drawImage(QPointF(-art.width() / 2.0, -art.height() / 2.0), art);
        p.restore();
    }
    p.restore();
    p.end();
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool save(const QImage& image, const QDir& dir, const QByteArray& name)
{
    const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/images"));
    const QDir icons(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("resources/icons"));
    for (const QDir& d : {dir, icons})
        if (!d.exists() && !QDir().mkpath(d.path()))
            return 1;

    // Colour index order: black, red, blue, green, yellow. 400 x 44 points at twice the size;
    // the sticks have no larger copy, as they are already sharp on a table at 200 %.
    const struct {
        const char* name;
        QColor paint;
    } colours[] = {
        {"Stick_Black", QColor(38, 38, 42)},
        {"Stick_Red", QColor(206, 30, 36)},
        {"Stick_Blue", QColor(30, 84, 210)},
        {"Stick_Green", QColor(28, 150, 56)},
        {"Stick_Yellow", QColor(250, 204, 20)},
    };
    bool ok = true;
    std::vector<QImage> sticks;
    for (const auto& c : colours) {
        sticks.push_back(stick(c.paint, 800, 88));
        ok = save(sticks.back(), dir, c.name) && ok;
    }

    for (const int d : {1, 2}) {
        const QByteArray at = d == 1 ? QByteArray() : QByteArrayLiteral("@2x");
        auto named = [&](const char* name) { return QByteArray(name) + at; };
        ok = save(woodTexture(256 * d), dir, named("Texture_Wood")) && ok;
        ok = save(logo(600 * d, 240 * d, sticks), dir, named("Logo")) && ok;           // 300 x 120 points
        ok = save(token(88 * d, Sign::Pause, d), dir, named("Button_Pause")) && ok;    // 44 x 44 points
        ok = save(token(160 * d, Sign::Resume, d), dir, named("Button_Resume")) && ok; // 80 x 80 points
        ok = save(token(160 * d, Sign::Restart, d), dir, named("Button_Restart")) && ok;
        ok = save(token(160 * d, Sign::Menu, d), dir, named("Button_Menu")) && ok;
        ok = save(startPanelArt(480 * d, 240 * d, sticks), dir, named("Start_Panel")) && ok; // 240 x 120 points
        ok = save(
                 buttonBoard(96 * d, 96 * d, QColor(238, 180, 96), QColor(178, 106, 42), d), dir, named("Button_Board"))
            && ok;
        ok = save(buttonBoard(96 * d, 96 * d, QColor(214, 152, 76), QColor(148, 84, 30), d), dir,
                 named("Button_Board_Pressed"))
            && ok;
    }
    // The sizes of the desktop's icon theme; the build installs each into its own folder.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        ok = save(icon(size), icons, QStringLiteral("Icon_%1").arg(size).toLatin1()) && ok;
    return ok ? 0 : 1;
}
