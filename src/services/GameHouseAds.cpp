/*
 * Supplies the game's own advertisements to the platform network: a list of localized texts and
 * two painters, one for banners and one for full-window interstitials. houseAdTexts builds the
 * texts afresh on each call from the match and board rules. The painters and bannerTagline pick an
 * entry by taking the ad number modulo the list's length. drawBanner fits its text to the area
 * bannerTextArea leaves beside the sticks, and asks bannerTagline for the second line so that
 * layout and painting agree. installHouseAds registers the count and both painters once per
 * process.
 */
#include "services/GameHouseAds.h"

#include "platform/clients/AdNetwork.h"
#include "platform/system/Device.h"
#include "platform/system/Localized.h"
#include "rules/game/MatchRules.h"
#include "rules/game/StickBoard.h"

#include <QColor>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// The numbers come from the match rules, so an advertisement never promises
// another game than the one it leads to. The texts are the player's language.
std::vector<HouseAdText> houseAdTexts()
{
    using platform::localized;
    // points[0] to points[4] are all read below, so the table must hold at least five entries.
    const auto& points = MatchRules::kPointsByColour;
    return {
        {localized("Mirrel \u2014 pick-up sticks"),
            localized("%1 sticks, %2 seconds. How many can you take?")
                .arg(StickBoard::kSticks)
                .arg(MatchRules::kStartSeconds),
            localized("How many of %1 sticks?").arg(StickBoard::kSticks)},
        {localized("Steady hands win"), localized("Take a stick only when nothing lies across it."),
            localized("Take only free sticks.")},
        {localized("Beat your best"),
            localized("Every clear board brings %1 more seconds.").arg(MatchRules::kClearedBoardSeconds),
            localized("A clear board: +%1 s.").arg(MatchRules::kClearedBoardSeconds)},
        {localized("Black is worth %1").arg(points[0]),
            localized("Red %1, blue %2, green %3, yellow %4.")
                .arg(points[1])
                .arg(points[2])
                .arg(points[3])
                .arg(points[4]),
            localized("Red %1, blue %2.").arg(points[1]).arg(points[2])},
    };
}

namespace {

// Where a banner's text goes: right of its picture of sticks.
QRectF bannerTextArea(const QRectF& r)
{
    const double h = r.height();
    // Six pixels of margin, an art box 1.6 heights wide, then an eight-pixel gap; for a 320 x 50
    // banner at x 0 the text starts at x 94 and is 220 wide, six short of the right edge.
    const double left = r.left() + 6 + h * 1.6 + 8;
    return QRectF(left, r.top(), r.right() - left - 6, h);
}

} // namespace

BannerLine bannerTagline(const QRectF& banner, int ad)
{
    const std::vector<HouseAdText> texts = houseAdTexts();
    // The cast to size_t comes before the modulo, so any int lands in range: ad 5 picks entry 1,
    // and ad -1 wraps to the largest size_t, which picks entry 3 of four.
    const HouseAdText& text = texts[static_cast<size_t>(ad) % texts.size()];
    const QRectF area = bannerTextArea(banner);
    const double h = banner.height();
    QFont font(QStringLiteral("Helvetica"));
    // However small the banner is drawn, its line stays as large as the desktop's small font.
    font.setPixelSize(std::max(static_cast<int>(h * 0.22), platform::Device::smallTextPixels()));
    const QFontMetricsF metrics(font);
    // Only the full tagline is measured; when it is wider than the area, the short form is
    // returned without measuring.
    const bool fits = metrics.horizontalAdvance(text.tagline) <= area.width();
    // The box takes the lower 46% of the banner, starting where the headline's top 54% ends; for h
    // 50 it runs from 27 to 50 pixels below the top.
    return {fits ? text.tagline : text.shortTagline, font,
        QRectF(area.left(), area.top() + h * 0.54, area.width(), h * 0.46)};
}

namespace {

// The sticks drawn in the advertisements, in the game's colour order.
const QColor kStickColours[]
    = {QColor(30, 30, 30), QColor(200, 40, 40), QColor(40, 80, 200), QColor(40, 150, 60), QColor(230, 190, 30)};

// Draws one stick as a rounded bar centred on centre and turned by degrees; save and restore keep
// the translation and rotation off the caller's painter.
void drawStick(QPainter& p, QPointF centre, double length, double thickness, double degrees, const QColor& colour)
{
    p.save();
    p.translate(centre);
    p.rotate(degrees);
    // The gradient runs across the thickness in the stick's rotated frame, light on one edge and
    // dark on the other, so the stick looks round.
    QLinearGradient shade(0, -thickness / 2, 0, thickness / 2);
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(0.5, colour);
    shade.setColorAt(1, colour.darker(160));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    // A corner radius of half the thickness makes both ends fully rounded.
    p.drawRoundedRect(QRectF(-length / 2, -thickness / 2, length, thickness), thickness / 2, thickness / 2);
    p.restore();
}

// Paints a rounded wooden panel: a diagonal gradient fill, faint grain lines, then a dark border.
void drawWood(QPainter& p, const QRectF& r, double radius)
{
    QLinearGradient wood(r.topLeft(), r.bottomRight());
    wood.setColorAt(0, QColor(196, 140, 82));
    wood.setColorAt(0.5, QColor(166, 108, 58));
    wood.setColorAt(1, QColor(126, 78, 38));
    QPainterPath frame;
    frame.addRoundedRect(r, radius, radius);
    p.fillPath(frame, wood);
    p.save();
    // The clip keeps the grain inside the rounded corners; restore lifts it before the border is
    // drawn.
    p.setClipPath(frame);
    p.setPen(QPen(QColor(110, 66, 30, 60), 1));
    // Grain lines come every 5 pixels from 3 below the top, and each right end drops by int(y) %
    // 3, so a line at y 13 slopes down 1 pixel and one at y 18 stays level.
    for (double y = r.top() + 3; y < r.bottom(); y += 5)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y + (static_cast<int>(y) % 3)));
    p.restore();
    p.setPen(QPen(QColor(90, 52, 22), 2));
    p.setBrush(Qt::NoBrush);
    // Inset by one pixel so the 2-pixel pen lies inside r rather than half outside it.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
}

// A banner: a few crossed sticks on the left, the text beside them.
void drawBanner(QPainter& p, const QRectF& r, int ad)
{
    p.setRenderHint(QPainter::Antialiasing);
    drawWood(p, r, 6);
    const double h = r.height();
    // The art box matches the space bannerTextArea reserves: 6 pixels in and 1.6 heights wide,
    // with 4 pixels kept free above and below.
    const QRectF art(r.left() + 6, r.top() + 4, h * 1.6, h - 8);
    // Five sticks 0.12 heights apart, fanned 22 degrees apart from -40; each step of the ad number
    // turns the fan 7 degrees more and shifts the colours by one, so ad 0 starts with the first
    // colour and ad 1 with the second.
    for (int i = 0; i < 5; ++i)
        drawStick(p, art.center() + QPointF((i - 2) * h * 0.12, 0), art.width() * 0.95, h * 0.09, -40 + i * 22 + ad * 7,
            kStickColours[(i + ad) % 5]);

    const std::vector<HouseAdText> texts = houseAdTexts();
    const HouseAdText& text = texts[static_cast<size_t>(ad) % texts.size()];
    const QRectF area = bannerTextArea(r);
    const double left = area.left();
    const double width = area.width();
    QFont headline(QStringLiteral("Helvetica"), 10, QFont::Bold);
    // The headline is clamped to the small text size like the tagline, and sits bottom-aligned in
    // the top 54% so that it meets the tagline's box.
    headline.setPixelSize(std::max(static_cast<int>(h * 0.32), platform::Device::smallTextPixels()));
    p.setFont(headline);
    p.setPen(QColor(255, 244, 214));
    p.drawText(
        QRectF(left, r.top(), width, h * 0.54), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text.headline);
    // Text, font and box come from bannerTagline, so the choice between the long and short form is
    // made in one place.
    const BannerLine line = bannerTagline(r, ad);
    p.setFont(line.font);
    p.setPen(QColor(250, 230, 190));
    p.drawText(line.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line.text);
}

// An interstitial: a full window of wood with a pile of sticks and the game's name.
void drawInterstitial(QPainter& p, const QRectF& r, int ad)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(r, QColor(40, 24, 12));
    // The card is inset by 6% of the width at each side and 8% of the height at top and bottom.
    const QRectF card = r.adjusted(r.width() * 0.06, r.height() * 0.08, -r.width() * 0.06, -r.height() * 0.08);
    drawWood(p, card, 18);
    // Sizes follow the card's shorter side, so the art keeps its proportions in portrait or
    // landscape.
    const double unit = std::min(card.width(), card.height());
    const QPointF pile(card.center().x(), card.top() + card.height() * 0.36);
    // Thirteen sticks scattered by fixed offsets in steps of 2% of unit, with x from (i*37)%11-5
    // and y from (i*53)%7-3, so stick 1 sits at (-0.02, +0.02) units from the pile; each turns 29
    // degrees more than the last, the ad adds 11, and the colours cycle through all five.
    for (int i = 0; i < 13; ++i)
        drawStick(p, pile + QPointF(((i * 37) % 11 - 5) * unit * 0.02, ((i * 53) % 7 - 3) * unit * 0.02), unit * 0.55,
            unit * 0.03, i * 29.0 + ad * 11, kStickColours[i % 5]);

    const std::vector<HouseAdText> texts = houseAdTexts();
    const HouseAdText& text = texts[static_cast<size_t>(ad) % texts.size()];
    QFont title(QStringLiteral("Helvetica"), 10, QFont::Bold);
    // Unlike the banner's, these fonts are not clamped to the small text size; they scale with
    // unit alone.
    title.setPixelSize(static_cast<int>(unit * 0.085));
    p.setFont(title);
    p.setPen(QColor(255, 244, 214));
    // The headline box runs from 64% to 80% of the card's height, 20 pixels in from each side; the
    // tagline box follows directly below it.
    const QRectF lower(card.left() + 20, card.top() + card.height() * 0.64, card.width() - 40, card.height() * 0.16);
    p.drawText(lower, Qt::AlignCenter | Qt::TextWordWrap, text.headline);
    QFont body = title;
    body.setBold(false);
    body.setPixelSize(static_cast<int>(unit * 0.045));
    p.setFont(body);
    p.setPen(QColor(250, 230, 190));
    // The full tagline is used here, never the short form, since word wrap lets it take more
    // lines.
    p.drawText(lower.translated(0, lower.height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text.tagline);
}

} // namespace

void installHouseAds()
{
    // A function-local static runs its initializer once, so the network gets the count and the
    // painters on the first call only; both the banner view and the interstitial manager make that
    // call.
    static const bool installed = [] {
        platform::setHouseAds(
            platform::HouseAds{static_cast<int>(houseAdTexts().size()), drawBanner, drawInterstitial});
        return true;
    }();
    (void)installed;
}
