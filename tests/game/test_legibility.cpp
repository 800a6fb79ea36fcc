#include "platform/system/Bundle.h"
#include "platform/system/Device.h"
#include "screens/KVGameViewController.h"
#include "views/KVGlowLabel.h"

#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

double luminance(QRgb pixel)
{
    return 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
}

struct StandOut {
    double textAgainstRing;  // the glyphs' inside against a thin ring around them
    double ringAgainstStick; // that ring against the bare stick: the halo itself
};

// How far the text stands out from what lies right around it, in mean luminance.
// The ring runs 2 to 6 pixels outside the glyphs. `glyphs` is the text alone
// (Alpha8), `shown` what the player sees and `bare` the stick without the text.
StandOut standOut(const QImage& glyphs, const QImage& shown, const QImage& bare)
{
    const int w = glyphs.width();
    const int h = glyphs.height();
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && glyphs.constScanLine(y)[x] >= 128; };
    double glyphSum = 0, ringSum = 0, bareSum = 0;
    int glyphCount = 0, ringCount = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uchar a = glyphs.constScanLine(y)[x];
            if (a == 255) {
                glyphSum += luminance(shown.pixel(x, y));
                ++glyphCount;
                continue;
            }
            if (a > 0)
                continue;
            int nearest = 99;
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx)
                    if (inside(x + dx, y + dy))
                        nearest = std::min(nearest, int(std::lround(std::hypot(dx, dy))));
            if (nearest >= 2 && nearest <= 6) {
                ringSum += luminance(shown.pixel(x, y));
                bareSum += luminance(bare.pixel(x, y));
                ++ringCount;
            }
        }
    }
    EXPECT_GT(glyphCount, 20);
    EXPECT_GT(ringCount, 20);
    if (glyphCount == 0 || ringCount == 0)
        return {};
    return {std::abs(glyphSum / glyphCount - ringSum / ringCount), std::abs(ringSum - bareSum) / ringCount};
}

QImage textAlone(QSize size, const QRect& box, const QFont& font, Qt::Alignment alignment, const QString& text)
{
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    QPainter p(&mask);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(box, static_cast<int>(alignment), text);
    return mask;
}

// The glyphs where a plain label of the same text, font, alignment and room puts them.
QImage asAPlainLabel(const QLabel& label, QSize size, QPoint at)
{
    QLabel plain;
    plain.setAttribute(Qt::WA_TranslucentBackground);
    plain.setFont(label.font());
    plain.setAlignment(label.alignment());
    plain.setMargin(label.margin());
    plain.setIndent(label.indent());
    plain.setContentsMargins(label.contentsMargins());
    plain.setText(label.text());
    plain.resize(label.size());
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    plain.render(&drawn, at, QRegion(), QWidget::DrawChildren);
    return drawn.convertToFormat(QImage::Format_Alpha8);
}

// A stick image stretched under the whole text, as a stick lies under a label in play.
QImage stickUnder(const QString& stick, QSize size)
{
    QImage image = platform::bundleImage(stick).toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage opaque(size, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(QColor(120, 72, 36)); // the table, where the stick image is see-through
    QPainter(&opaque).drawImage(0, 0, image);
    return opaque;
}

// Text over a stick of its own colour must still be read: the glyphs stand out
// from their immediate surroundings by a wide margin of luminance, and the halo
// that makes the difference is plainly there.
constexpr double kReadable = 90;
constexpr double kHaloSeen = 35;

void expectReadable(const StandOut& measured)
{
    EXPECT_GT(measured.textAgainstRing, kReadable);
    EXPECT_GT(measured.ringAgainstStick, kHaloSeen);
}

struct Case {
    platform::Idiom idiom;
    const char* text;
    QColor colour;
    const char* stick;
};

const Case kFloating[] = {
    {platform::Idiom::Tablet, "-3", QColor(210, 0, 0), "Stick_Red"},
    {platform::Idiom::Tablet, "+30", QColor(255, 203, 49), "Stick_Yellow"},
    {platform::Idiom::Phone, "-3", QColor(210, 0, 0), "Stick_Red"},
    {platform::Idiom::Phone, "+30", QColor(255, 203, 49), "Stick_Yellow"},
};

TEST(Legibility, AFloatingLabelStandsOutOnAStickOfItsOwnColour)
{
    for (const Case& c : kFloating) {
        SCOPED_TRACE(std::string(c.text) + (c.idiom == platform::Idiom::Phone ? " phone" : " tablet"));
        platform::Device::setIdiom(c.idiom);
        std::unique_ptr<KVGlowLabel> label(KVGlowLabel::newGlowLabelWithTitle_textColor(c.text, c.colour));
        const QImage& drawn = label->renderedImage();
        const QImage bare = stickUnder(c.stick, drawn.size());
        QImage shown = bare;
        QPainter(&shown).drawImage(0, 0, drawn);
        const QImage glyphs = textAlone(drawn.size(), drawn.rect(), label->font(), label->textAlignment(), c.text);
        expectReadable(standOut(glyphs, shown, bare));
    }
    platform::Device::setIdiom(platform::Idiom::Tablet);
}

TEST(Legibility, TheHeaderStandsOutOverAYellowStick)
{
    for (const platform::Idiom idiom : {platform::Idiom::Tablet, platform::Idiom::Phone}) {
        platform::Device::setIdiom(idiom);
        KVGameViewController game;
        game.resize(idiom == platform::Idiom::Phone ? 320 : 768, idiom == platform::Idiom::Phone ? 480 : 1024);
        game.show();
        for (QLabel* label : {game.labelScore(), game.lblScore()}) {
            SCOPED_TRACE(label->objectName().toStdString() + (idiom == platform::Idiom::Phone ? " phone" : " tablet"));
            if (label == game.labelScore())
                label->setText("115");
            label->ensurePolished();
            label->resize(label->sizeHint());
            constexpr int margin = 12;
            const QSize size = label->size() + QSize(2 * margin, 2 * margin);
            const QImage bare = stickUnder("Stick_Yellow", size);
            QImage shown = bare;
            {
                QPainter p(&shown);
                label->render(&p, QPoint(margin, margin), QRegion(), QWidget::DrawChildren);
            }
            const QImage glyphs = asAPlainLabel(*label, size, QPoint(margin, margin));
            expectReadable(standOut(glyphs, shown, bare));
        }
    }
    platform::Device::setIdiom(platform::Idiom::Tablet);
}

} // namespace
