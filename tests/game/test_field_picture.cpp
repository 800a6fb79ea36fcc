// The stick field keeps a picture of the table (wood and sticks at rest) and each
// frame copies from it. These tests look at that picture the way the player does:
// the game screen in the game's real window, rendered whole into an image at the
// window's pixel ratio, compared with a window that drew everything afresh.
#include "platform/system/Bundle.h"
#include "platform/system/Device.h"
#include "platform/ui/AnimationLengths.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "rules_support.h"
#include "screen_support.h"
#include "screens/KVGameViewController.h"
#include "support/InstantAnimations.h"
#include "views/KVAdditions.h"
#include "views/KVPegaVaretasView.h"
#include "views/StickItem.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace {

// The game screen in a window of `size`, a match started on a deal of its own:
// the same for every window made with the same deal.
class GameWindow {
public:
    static StickBoard::RandomSource seeded(uint32_t seed)
    {
        auto engine = std::make_shared<std::mt19937>(seed);
        return [engine] { return static_cast<uint32_t>((*engine)()); };
    }

    // `dealt` runs on the new deal before the window draws it.
    explicit GameWindow(
        QSize size, StickBoard::RandomSource deal = seeded(7), const std::function<void(GameWindow&)>& dealt = {})
    {
        game = presentGameScreen(storyboard, window, size);
        QApplication::processEvents();
        field()->board().setRandomSource(std::move(deal));
        game->btnStartTouched();
        if (dealt)
            dealt(*this);
        QApplication::processEvents();
    }

    KVPegaVaretasView* field() const { return game->pegaVaretasGame(); }

    // Takes the topmost stick as a touch does, and away with the label that rises
    // for it, which the table's picture does not hold.
    int32_t pickTopmost()
    {
        const int32_t tag = field()->arrayBotoes().back().tag;
        field()->btnTouched(field()->stickItem(tag));
        for (QGraphicsItem* item : field()->tableItems()) {
            if (item->type() != StickItem::Type)
                delete item;
        }
        return tag;
    }

    // The whole window as its paint draws it, at this pixel ratio.
    QImage frame(qreal ratio = 1)
    {
        QApplication::processEvents();
        QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        window.render(&image);
        return image;
    }

    // The table in the window's logical pixels, clear of the score and time above it.
    QRect table() const
    {
        const QRect viewport(field()->viewport()->mapTo(&window, QPoint()), field()->viewport()->size());
        return viewport.adjusted(0, viewport.height() / 8, 0, 0);
    }
    // A point of the table (scene points) in the window's logical pixels.
    QPoint at(const QPointF& point) const { return field()->viewport()->mapTo(&window, field()->mapFromScene(point)); }

    const InstantAnimations instant;
    platform::Storyboard storyboard;
    platform::Window window;
    KVGameViewController* game = nullptr;
};

// How many pixels of `area` (logical pixels) differ by more than `tolerance` in a
// channel between two frames of the same size and pixel ratio. A stick smoothed in
// other bands rounds a few pixels a little differently; a stick missing, left over
// or drawn at other pixels differs by far more.
int differingPixels(const QImage& a, const QImage& b, const QRect& area, int tolerance = 16)
{
    EXPECT_EQ(a.size(), b.size());
    const qreal ratio = a.devicePixelRatio();
    const QRect pixels = QRect((QPointF(area.topLeft()) * ratio).toPoint(), (QSizeF(area.size()) * ratio).toSize())
        & a.rect() & b.rect();
    int differing = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QRgb p = rowA[x], q = rowB[x];
            differing += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    }
    return differing;
}

int pixelCount(const QRect& area, qreal ratio)
{
    return int(area.width() * ratio * area.height() * ratio);
}

// A window moved to a screen of another pixel ratio draws its table again at that
// ratio's pixels: sharp, as a window that started there, not the old picture
// scaled. (That the pixels are the larger image's own: the wood's test below.)
TEST(FieldPictureInAWindow, IsDrawnAgainForANewPixelRatio)
{
    GameWindow moved(QSize(768, 1024));
    const QImage before = moved.frame(1);
    const QImage atTwo = moved.frame(2);
    GameWindow startedAtTwo(QSize(768, 1024));
    const QImage fresh = startedAtTwo.frame(2);
    const QRect table = moved.table();
    EXPECT_EQ(differingPixels(atTwo, fresh, table), 0);
    EXPECT_EQ(differingPixels(moved.frame(1), before, table), 0) << "and back again";
}

// A window resized to another factor draws its table again at the new factor,
// exactly as a window opened at that size draws it.
TEST(FieldPictureInAWindow, IsDrawnAgainForANewScale)
{
    const struct {
        QSize from, to;
    } cases[] = {
        {{768, 1024}, {768, 720}},    // 1.0 to 0.703: the default window on 1366x768
        {{768, 720}, {1920, 1080}},   // 0.703 to 1.05: full screen on 1920x1080
        {{1920, 1080}, {1366, 1080}}, // the same factor, narrower: only the bands change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 to %3x%4")
                         .arg(c.from.width())
                         .arg(c.from.height())
                         .arg(c.to.width())
                         .arg(c.to.height())
                         .toStdString());
        GameWindow resized(c.from);
        resized.frame();
        resized.window.resize(c.to);
        const QImage after = resized.frame();
        GameWindow openedThere(c.to);
        EXPECT_EQ(differingPixels(after, openedThere.frame(), openedThere.table()), 0);
    }
}

// In the midst of a resize (one size hard on the heels of another) the window
// shows its last picture of the table scaled, and once the size holds it draws the
// table afresh, exactly as a window opened at that size.
TEST(FieldPictureInAWindow, AResizeShowsTheLastPictureUntilTheSizeHolds)
{
    GameWindow resized(QSize(768, 1024));
    platform::animationLengths().resizeSettle = 1000;
    resized.frame();
    resized.window.resize(QSize(768, 720));
    resized.frame();
    resized.window.resize(QSize(776, 728));
    const QImage standIn = resized.frame();
    GameWindow openedThere(QSize(776, 728));
    const QImage fresh = openedThere.frame();
    const QRect table = openedThere.table();
    EXPECT_GT(differingPixels(standIn, fresh, table, 4), 0) << "the last picture, scaled";
    EXPECT_LT(differingPixels(standIn, fresh, table, 64), pixelCount(table, 1) / 10) << "showing the same table";
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000 && differingPixels(resized.frame(), fresh, table) != 0)
        QTest::qWait(20);
    EXPECT_EQ(differingPixels(resized.frame(), fresh, table), 0) << "drawn afresh once the size held";
}

// A reset clears the table's picture to the bare wood, and each stick of the next
// deal is drawn into it.
TEST(FieldPictureInAWindow, IsDrawnAgainForAResetAndADeal)
{
    GameWindow played(QSize(768, 720));
    GameWindow bare(
        QSize(768, 720), GameWindow::seeded(7), [](GameWindow& shown) { shown.field()->resetarPartidaAtual(); });
    const QImage wood = bare.frame();
    GameWindow dealtOnce(QSize(768, 720), GameWindow::seeded(99));
    const QImage secondDeal = dealtOnce.frame();
    const QRect table = played.table();
    ASSERT_GT(differingPixels(wood, secondDeal, table), pixelCount(table, 1) / 4) << "sticks show on the wood";

    played.frame();
    played.field()->resetarPartidaAtual();
    EXPECT_EQ(differingPixels(played.frame(), wood, table), 0) << "the reset leaves the wood";
    played.field()->board().setRandomSource(GameWindow::seeded(99));
    played.field()->criarNovaPartida();
    EXPECT_EQ(differingPixels(played.frame(), secondDeal, table), 0) << "the new deal shows whole";
}

// A wobbling stick is drawn live over the picture, never into it: where the stick
// lay at rest and has turned away from, the wood shows.
TEST(FieldPictureInAWindow, AWobblingStickIsNotDrawnIntoIt)
{
    // Stick 71 lies level alone in the middle; the rest lie in a heap at the bottom.
    std::vector<ScriptedStick> sticks(70, ScriptedStick{384, 850, 50, 0});
    sticks.push_back({384, 300, 50, 1});
    const auto deal = [&sticks] { return StickBoard::RandomSource(ScriptedRandom{dealScript(sticks, 100)}); };
    GameWindow bare(QSize(768, 1024), deal(), [](GameWindow& shown) { shown.field()->resetarPartidaAtual(); });
    const QImage wood = bare.frame();
    GameWindow shaken(QSize(768, 1024), deal());
    const QImage rest = shaken.frame();

    StickItem* level = shaken.field()->stickItem(71);
    ASSERT_NE(level, nullptr);
    KVAdditions::shakeStickWithRotation(level, 0.5f);
    QPointer<QAbstractAnimation> wobble = level->wobble();
    ASSERT_NE(wobble, nullptr);
    wobble->pause();
    wobble->setCurrentTime(50);
    ASSERT_TRUE(level->isWobbling());
    const QImage turned = shaken.frame();
    // Along both ends of the stick, where a turn of a few degrees moves it.
    int uncovered = 0, stillThere = 0;
    for (const qreal x : {190.0, 200.0, 568.0, 578.0}) {
        for (qreal y = 270; y <= 330; y += 1) {
            const QPoint p = shaken.at(QPointF(x, y));
            if (rest.pixel(p) == wood.pixel(p))
                continue; // wood at rest too
            ++stillThere;
            uncovered += turned.pixel(p) == wood.pixel(p);
        }
    }
    ASSERT_GT(stillThere, 20) << "the stick lies there at rest";
    EXPECT_GT(uncovered, 10) << "the turned stick leaves the wood where it lay";
    wobble->stop();
}

// A pick draws again the part of the table the stick covered, with the margin its
// soft edges reach beyond it: what is left is what a whole new drawing shows. A
// stick lying level or upright has its edges right at the border of that part.
TEST(FieldPictureInAWindow, APickDrawsAgainWhatTheSoftEdgesCovered)
{
    // The heap at the bottom; on top, alone, an upright stick, then a level one.
    std::vector<ScriptedStick> alone(69, ScriptedStick{384, 850, 37, 0});
    alone.push_back({200, 400, 0, 2});
    alone.push_back({450, 300, 50, 1});
    const struct {
        const char* name;
        std::function<StickBoard::RandomSource()> deal;
        int picks;
    } deals[] = {
        {"a seeded deal", [] { return GameWindow::seeded(7); }, 8},
        {"level and upright", [&alone] { return StickBoard::RandomSource(ScriptedRandom{dealScript(alone, 100)}); }, 2},
    };
    for (const auto& deal : deals) {
        for (const QSize size : {QSize(768, 720), QSize(768, 1024), QSize(1920, 1080)}) {
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(QStringLiteral("%1, %2x%3 at %4")
                                 .arg(QLatin1String(deal.name))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(ratio)
                                 .toStdString());
                GameWindow picked(size, deal.deal());
                picked.frame(ratio);
                for (int pick = 0; pick < deal.picks; ++pick) {
                    const int32_t tag = picked.pickTopmost();
                    ASSERT_EQ(picked.field()->stickItem(tag), nullptr);
                    picked.frame(ratio);
                }
                // The same deal with the same sticks taken before it is drawn.
                GameWindow whole(size, deal.deal(), [&deal](GameWindow& shown) {
                    for (int pick = 0; pick < deal.picks; ++pick)
                        shown.pickTopmost();
                });
                EXPECT_EQ(differingPixels(picked.frame(ratio), whole.frame(ratio), picked.table()), 0);
            }
        }
    }
}

// The wood is tiled in the idiom's points at the window's factor, from the larger
// image at its own pixel ratio where the screen is dense: its grain repeats every
// 256 points whatever the window's size or pixel ratio, so the planks keep their
// width against the sticks.
TEST(FieldPictureInAWindow, TheWoodRepeatsEveryTileInPoints)
{
    const struct {
        QSize window;
        qreal ratio;
        int period; // 256 points at the factor, in logical pixels
    } cases[] = {
        {{768, 720}, 1, 180},
        {{768, 1024}, 1, 256},
        {{1920, 1080}, 1, 270},
        {{768, 720}, 2, 180},
        {{768, 1024}, 2, 256},
        {{1920, 1080}, 2, 270},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2 at %3").arg(c.window.width()).arg(c.window.height()).arg(c.ratio).toStdString());
        GameWindow bare(
            c.window, GameWindow::seeded(7), [](GameWindow& shown) { shown.field()->resetarPartidaAtual(); });
        const QImage frame = bare.frame(c.ratio);
        const QRect table = bare.table();
        const auto repeating = [&](int period) {
            int same = 0, all = 0;
            for (int y = table.top() + 10; y < table.bottom() - 10; y += 37) {
                for (int x = table.left(); x + period < table.right(); x += 3) {
                    const QPoint p = (QPointF(x, y) * c.ratio).toPoint();
                    ++all;
                    same += frame.pixel(p) == frame.pixel(p + QPoint(int(period * c.ratio), 0));
                }
            }
            return all ? double(same) / all : 0.0;
        };
        EXPECT_GT(repeating(c.period), 0.95);
        EXPECT_LT(repeating(c.period / 2), 0.5) << "not a grain half the size";
        EXPECT_LT(repeating(c.period == 256 ? 200 : 256), 0.5) << "not the grain of another size";
        if (c.period * c.ratio == 512) {
            // At its own size the larger image is copied pixel for pixel, from the
            // screen's corner.
            const QImage tile
                = QImage(QStringLiteral(":/images/Texture_Wood@2x.png")).convertToFormat(QImage::Format_RGB32);
            const QPoint corner = bare.game->mapTo(&bare.window, QPoint()) * c.ratio;
            int same = 0, all = 0;
            for (int y = int(table.top() * c.ratio); y < int(table.bottom() * c.ratio); y += 13) {
                for (int x = int(table.left() * c.ratio); x < int(table.right() * c.ratio); x += 7) {
                    ++all;
                    same += frame.pixel(x, y) == tile.pixel((x - corner.x()) % 512, (y - corner.y()) % 512);
                }
            }
            EXPECT_EQ(same, all) << "the larger image's own pixels";
        }
    }
}

// Images with a larger version for dense screens carry their pixel ratio, so they
// take the same room on the screen as the smaller one.
TEST(FieldPictureInAWindow, LargerArtKeepsItsSizeInPoints)
{
    for (const QSize window : {QSize(768, 720), QSize(1920, 1080)}) {
        SCOPED_TRACE(window.width());
        GameWindow shown(window);
        const QPixmap pause = platform::bundleImage(QStringLiteral("Button_Pause"));
        ASSERT_FALSE(pause.isNull());
        int density = 0;
        platform::bundleImageFile(QStringLiteral("Button_Pause"), &density);
        EXPECT_EQ(density, window.width() > 768 ? 2 : 1);
        EXPECT_EQ(pause.devicePixelRatio(), density);
        EXPECT_EQ(pause.deviceIndependentSize(), QSizeF(88, 88));
    }
}

} // namespace
