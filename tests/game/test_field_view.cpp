#include "mouse_support.h"
#include "platform/system/Bundle.h"
#include "platform/system/Device.h"
#include "rules_support.h"
#include "views/KVAdditions.h"
#include "views/KVGlowLabel.h"
#include "views/KVPegaVaretasView.h"
#include "views/StickItem.h"

#include <QImage>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

class FieldView : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Device::setIdiom(platform::Idiom::Tablet);
        field.resize(768, 800);
        field.show();
        auto engine = std::make_shared<std::mt19937>(7);
        field.board().setRandomSource([engine] { return static_cast<uint32_t>((*engine)()); });
        field.setDelegate(&delegate);
        field.resetarPartidaAtual();
        field.criarNovaPartida();
        field.setCanPlay(true);
    }

    void click(const QPointF& point) { mouseClick(field.viewport(), field.mapFromScene(point)); }

    // A point on the stick's axis where it is the topmost stick, if there is one.
    std::optional<QPointF> visiblePointOf(const Stick& stick)
    {
        const double step = stick.length / 40.0;
        for (int i = -19; i <= 19; ++i) {
            const QPointF p(
                stick.center.x + i * step * std::cos(stick.angle), stick.center.y + i * step * std::sin(stick.angle));
            const QPointF rounded = field.mapToScene(field.mapFromScene(p));
            if (field.rect().contains(field.mapFromScene(p)) && field.stickAt(rounded)
                && field.stickAt(rounded)->tag() == stick.tag)
                return rounded;
        }
        return std::nullopt;
    }

    KVPegaVaretasView field;
    RecordingDelegate delegate;
};

TEST_F(FieldView, SticksMirrorTheBoardInTagOrder)
{
    const QList<StickItem*> items = field.stickItems();
    ASSERT_EQ(items.size(), 71);
    for (int i = 0; i < 71; ++i) {
        const Stick& stick = field.arrayBotoes()[static_cast<size_t>(i)];
        EXPECT_EQ(items[i]->tag(), i + 1);
        EXPECT_EQ(items[i]->pos(), QPointF(stick.center.x, stick.center.y));
        EXPECT_DOUBLE_EQ(items[i]->rotation(), qRadiansToDegrees(double(stick.angle)));
        EXPECT_EQ(items[i]->shape().boundingRect(), QRectF(-200, -22, 400, 44));
    }
    const Stick& top = field.arrayBotoes().back();
    EXPECT_EQ(field.stickAt(QPointF(top.center.x, top.center.y))->tag(), 71);
    // Scene points are the field's own points.
    EXPECT_EQ(field.mapFromScene(QPointF(123, 456)), QPoint(123, 456));
}

// The most any channel of two drawings differs by. A stick smoothed in parts
// rounds a few of its pixels a little differently; a stick missing or left over
// differs from the wood by far more.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max(
                {largest, std::abs(qRed(rowA[x]) - qRed(rowB[x])), std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                    std::abs(qBlue(rowA[x]) - qBlue(rowB[x])), std::abs(qAlpha(rowA[x]) - qAlpha(rowB[x]))});
        }
    }
    return largest;
}

QImage drawn(KVPegaVaretasView& field)
{
    QImage frame(field.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    field.QWidget::render(&frame);
    return frame;
}

// At every scale the table is drawn at the window's pixels, a click picks the
// stick drawn under it, and the part a pick uncovers is drawn again exactly as a
// whole new drawing of the table shows it.
TEST_F(FieldView, PicksRedrawWhatTheyUncoverAtEveryScale)
{
    for (const double scale : {0.703, 1.0, 2.0}) {
        SCOPED_TRACE(scale);
        field.resize(qRound(768 * scale), qRound(800 * scale));
        field.setTransform(QTransform::fromScale(scale, scale));
        field.board().setFrameSource([] { return Rect{0, 0, 768, 800}; });
        field.resetarPartidaAtual();
        field.criarNovaPartida();
        field.setCanPlay(true);
        delegate.calls.clear();
        QImage before = drawn(field);
        for (int pick = 0; pick < 6; ++pick) {
            const Stick top = field.arrayBotoes().back();
            const QPoint centre = field.mapFromScene(QPointF(top.center.x, top.center.y));
            mouseClick(field.viewport(), centre);
            ASSERT_EQ(field.stickItem(top.tag), nullptr) << "pick " << pick;
            const QImage after = drawn(field);
            EXPECT_NE(after.pixel(centre), before.pixel(centre)) << "the picked stick still shows, pick " << pick;
            before = after;
        }
        EXPECT_EQ(delegate.calls, std::vector<std::string>(6, "pick"));
        // A new transform draws the whole table again.
        field.setTransform(QTransform());
        drawn(field);
        field.setTransform(QTransform::fromScale(scale, scale));
        EXPECT_LE(largestDifference(drawn(field), before), 16);
    }
}

// A floating label is drawn pixel for pixel at the view's scale, where it lies.
TEST_F(FieldView, LabelsAreDrawnAtTheViewsPixels)
{
    for (const double scale : {0.703, 2.0}) {
        SCOPED_TRACE(scale);
        field.resize(qRound(768 * scale), qRound(800 * scale));
        field.setTransform(QTransform::fromScale(scale, scale));
        field.resetarPartidaAtual();
        const QImage bare = drawn(field);
        KVGlowLabel* label = KVGlowLabel::newGlowLabelWithTitle_textColor("+45", QColor(0, 255, 0));
        label->setPos(384, 400);
        field.addFloatingItem(label);
        const QImage shown = drawn(field);
        EXPECT_EQ(label->renderedImage().size(), (QSizeF(120, 120) * scale).toSize());
        const QPoint centre = field.mapFromScene(QPointF(384, 400));
        int changed = 0;
        for (int dx = -10; dx <= 10; ++dx)
            changed += shown.pixel(centre + QPoint(dx, 0)) != bare.pixel(centre + QPoint(dx, 0));
        EXPECT_GT(changed, 5);
        EXPECT_EQ(shown.pixel(field.mapFromScene(QPointF(384 + 80, 400))),
            bare.pixel(field.mapFromScene(QPointF(384 + 80, 400))))
            << "nothing beyond the label";
    }
}

// A wobbling stick shows under the sticks above it, and the table is as before
// once the wobble is over.
TEST(FieldPicture, AWobbleShowsUnderTheSticksAbove)
{
    platform::Device::setIdiom(platform::Idiom::Tablet);
    KVPegaVaretasView field;
    field.resize(768, 800);
    field.show();
    // Stick 70 lies level (black), stick 71 stands upright across its middle
    // (yellow); the rest lie in a heap at the bottom.
    std::vector<ScriptedStick> sticks(69, ScriptedStick{384, 600, 50, 0});
    sticks.push_back({384, 300, 50, 0});
    sticks.push_back({384, 300, 0, 4});
    field.board().setRandomSource(ScriptedRandom{dealScript(sticks, 100)});
    field.resetarPartidaAtual();
    field.criarNovaPartida();
    const QImage rest = drawn(field);
    const QPoint crossing(384, 300);
    // Across the level stick's ends, which a turn of 2.8 degrees moves 9 points.
    const auto movedAtTheEnds = [&rest](const QImage& frame) {
        int moved = 0;
        for (const int x : {199, 569})
            for (int y = 260; y <= 340; ++y)
                moved += frame.pixel(x, y) != rest.pixel(x, y);
        return moved;
    };

    StickItem* level = field.stickItem(70);
    KVAdditions::shakeStickWithRotation(level, 0.5f);
    QPointer<QAbstractAnimation> wobble = level->wobble();
    ASSERT_NE(wobble, nullptr);
    wobble->setCurrentTime(50);
    const QImage turned = drawn(field);
    EXPECT_EQ(turned.pixel(crossing), rest.pixel(crossing)) << "the upright stick stays on top";
    EXPECT_GT(movedAtTheEnds(turned), 20) << "the level stick turns";

    wobble->setCurrentTime(300);
    EXPECT_FALSE(level->isWobbling());
    EXPECT_LE(largestDifference(drawn(field), rest), 16);
}

// The end of a match fades the sticks into the wood: at half the field's opacity
// a stick's pixel lies halfway between itself and the wood beneath.
TEST(FieldPicture, FadingSticksLeaveTheWood)
{
    platform::Device::setIdiom(platform::Idiom::Tablet);
    KVPegaVaretasView field;
    field.resize(768, 800);
    field.show();
    std::vector<ScriptedStick> sticks(71, ScriptedStick{384, 600, 50, 1});
    field.board().setRandomSource(ScriptedRandom{dealScript(sticks, 100)});
    field.criarNovaPartida();
    const QImage full = drawn(field);
    field.setAlpha(0.5);
    const QImage half = drawn(field);
    field.setAlpha(0);
    const QImage wood = drawn(field);
    for (const QPoint p : {QPoint(384, 600), QPoint(300, 602), QPoint(100, 100)}) {
        const QColor f = full.pixelColor(p), h = half.pixelColor(p), w = wood.pixelColor(p);
        EXPECT_NEAR(h.red(), (f.red() + w.red()) / 2, 2) << p.x() << "," << p.y();
        EXPECT_NEAR(h.green(), (f.green() + w.green()) / 2, 2) << p.x() << "," << p.y();
        EXPECT_NEAR(h.blue(), (f.blue() + w.blue()) / 2, 2) << p.x() << "," << p.y();
    }
    EXPECT_NE(full.pixel(384, 600), wood.pixel(384, 600));
    EXPECT_EQ(full.pixel(100, 100), wood.pixel(100, 100));
}

TEST_F(FieldView, ClickOnTheTopmostStickPicksIt)
{
    const Stick top = field.arrayBotoes().back();
    click(QPointF(top.center.x, top.center.y));
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"pick"});
    EXPECT_EQ(delegate.lastColour, top.colour);
    EXPECT_EQ(field.stickItem(71), nullptr);
    EXPECT_EQ(field.stickItems().size(), 70);
    EXPECT_EQ(field.arrayBotoes().size(), 70u);
}

// Only the primary button touches: a right, middle or back button pressed and let
// go on the topmost stick, or its double click, takes nothing; the left then does.
TEST_F(FieldView, OnlyThePrimaryButtonPicks)
{
    const Stick top = field.arrayBotoes().back();
    const QPoint at = field.mapFromScene(QPointF(top.center.x, top.center.y));
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
        SCOPED_TRACE(int(button));
        QTest::mouseClick(field.viewport(), button, Qt::NoModifier, at);
        QTest::mouseDClick(field.viewport(), button, Qt::NoModifier, at);
        EXPECT_TRUE(delegate.calls.empty());
        EXPECT_EQ(field.stickItems().size(), 71);
    }
    QTest::mouseClick(field.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"pick"});
}

// A window half the tablet's size shows the tablet's table at half size: the deal
// spreads over the whole table in the idiom's points, the sticks keep their
// length there, and a click lands on the stick drawn under it.
TEST_F(FieldView, InAHalfSizeWindowTheTableIsDealtAndTouchedAtHalfSize)
{
    platform::Device::setWindowSize(QSize(384, 512));
    field.resize(384, 400);
    field.resetarPartidaAtual();
    field.criarNovaPartida();
    field.setCanPlay(true);
    platform::Device::setWindowSize({});

    EXPECT_EQ(field.sceneRect(), QRectF(0, 0, 768, 800));
    double right = 0;
    double bottom = 0;
    for (const Stick& stick : field.arrayBotoes()) {
        right = std::max(right, stick.center.x);
        bottom = std::max(bottom, stick.center.y);
    }
    EXPECT_GT(right, 384 + 100); // the deal reaches beyond the window's own points
    EXPECT_GT(bottom, 400 + 100);
    EXPECT_EQ(field.stickItems().front()->shape().boundingRect(), QRectF(-200, -22, 400, 44));

    const Stick top = field.arrayBotoes().back();
    const QPoint shown = field.mapFromScene(QPointF(top.center.x, top.center.y));
    EXPECT_NEAR(shown.x(), top.center.x / 2, 1);
    EXPECT_NEAR(shown.y(), top.center.y / 2, 1);
    mouseClick(field.viewport(), shown);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"pick"});
    EXPECT_EQ(field.stickItem(71), nullptr);
}

TEST_F(FieldView, ClickOnAHeldStickMisses)
{
    // Find a stick held down by one above it whose visible part can be clicked.
    const auto& sticks = field.arrayBotoes();
    for (const Stick& stick : sticks) {
        const bool held = std::any_of(sticks.begin(), sticks.end(),
            [&](const Stick& above) { return above.tag > stick.tag && field.verificaIntersecsao_and(above, stick); });
        if (!held)
            continue;
        const auto point = visiblePointOf(stick);
        if (!point)
            continue;
        click(*point);
        EXPECT_EQ(delegate.calls, std::vector<std::string>{"miss"});
        EXPECT_EQ(delegate.lastTag, stick.tag);
        EXPECT_NE(field.stickItem(stick.tag), nullptr);
        EXPECT_EQ(field.stickItems().size(), 71);
        return;
    }
    FAIL() << "the dealt board has no clickable held stick";
}

TEST_F(FieldView, TouchCountsOnlyWhenItEndsOnTheStickItBeganOn)
{
    const Stick top = field.arrayBotoes().back();
    mousePress(field.viewport(), field.mapFromScene(QPointF(top.center.x, top.center.y)));
    mouseRelease(field.viewport(), QPoint(2, 2));
    EXPECT_TRUE(delegate.calls.empty());

    field.setCanPlay(false);
    click(QPointF(top.center.x, top.center.y));
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(field.stickItems().size(), 71);
}

TEST_F(FieldView, FloatingLabelsLetTouchesThroughAndGoWithTheReset)
{
    const Stick top = field.arrayBotoes().back();
    KVGlowLabel* label = KVGlowLabel::newGlowLabelWithTitle_textColor("+10", QColor(255, 203, 49));
    label->setPos(top.center.x, top.center.y);
    field.addFloatingItem(label);
    EXPECT_EQ(field.stickAt(QPointF(top.center.x, top.center.y))->tag(), 71);

    field.resetarPartidaAtual();
    EXPECT_TRUE(field.tableItems().isEmpty());
    EXPECT_TRUE(field.stickItems().isEmpty());
    field.criarNovaPartida();
    ASSERT_FALSE(field.stickItems().isEmpty());
    EXPECT_EQ(field.stickItems().first()->tag(), 1);
    EXPECT_EQ(field.tableItems().size(), 71);
}

TEST_F(FieldView, WobbleTurnsOutAndBackAndLeavesTheStickAsDealt)
{
    StickItem* stick = field.stickItem(30);
    const qreal dealt = stick->rotation();
    const float dealtFraction = field.board().arrayRotation()[29];
    const QTransform placed = stick->sceneTransform();
    KVAdditions::shakeStickWithRotation(stick, 0.99f);
    QPointer<QAbstractAnimation> first = stick->wobble();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->duration(), 300);
    first->setCurrentTime(50);
    EXPECT_NEAR(stick->shownRotation(), dealt + 2.8125, 1e-9);
    // Only the drawing turns: touches still meet the stick where it was dealt.
    EXPECT_EQ(stick->rotation(), dealt);
    EXPECT_EQ(stick->sceneTransform(), placed);
    EXPECT_TRUE(stick->boundingRect().contains(QTransform().rotate(2.8125).mapRect(stick->shape().boundingRect())));
    first->setCurrentTime(100);
    EXPECT_NEAR(stick->shownRotation(), dealt, 1e-9);
    first->setCurrentTime(75);

    // A second wobble replaces the first and starts from the dealt angle.
    KVAdditions::shakeStickWithRotation(stick, 0.0f);
    QAbstractAnimation* second = stick->wobble();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(second, nullptr);
    second->setCurrentTime(250);
    EXPECT_NEAR(stick->shownRotation(), dealt + 2.8125, 1e-9);
    second->setCurrentTime(300);
    EXPECT_NEAR(stick->shownRotation(), dealt, 1e-9);
    EXPECT_EQ(stick->shownTurn(), 0.0);
    EXPECT_EQ(field.board().arrayRotation()[29], dealtFraction) << "the board keeps the dealt fraction";
}

// Each stick shows its own colour's image: the five topmost sticks lie level, one
// per colour, each in a row of its own, and what the field draws along each one's
// middle is that colour's bundle image.
TEST(FieldImages, EachStickShowsTheImageOfItsColour)
{
    platform::Device::setIdiom(platform::Idiom::Tablet);
    KVPegaVaretasView field;
    field.resize(768, 800);
    field.show();
    struct Case {
        uint32_t colour;
        const char* image;
        uint32_t row; // y of the stick's centre
    };
    const Case cases[] = {
        {0, "Stick_Black", 150},
        {1, "Stick_Red", 250},
        {2, "Stick_Blue", 350},
        {3, "Stick_Green", 450},
        {4, "Stick_Yellow", 550},
    };
    // Sticks 1 to 66 lie in a heap at the bottom; 67 to 71 are the level ones.
    std::vector<ScriptedStick> sticks(66, ScriptedStick{384, 660, 50, 0});
    for (const Case& c : cases)
        sticks.push_back({384, c.row, 50, c.colour});
    field.board().setRandomSource(ScriptedRandom{dealScript(sticks, 100)});
    field.resetarPartidaAtual();
    field.criarNovaPartida();
    const QImage drawn = field.grab().toImage();

    for (const Case& c : cases) {
        const QImage image
            = platform::bundleImage(c.image).toImage().scaled(400, 44, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_FALSE(image.isNull()) << c.image;
        for (int along : {-75, -25, 0, 25, 75}) {
            const QColor want = image.pixelColor(200 + along, 22);
            const QColor got = drawn.pixelColor(384 + along, int(c.row));
            EXPECT_NEAR(got.red(), want.red(), 16) << c.image << " at " << along;
            EXPECT_NEAR(got.green(), want.green(), 16) << c.image << " at " << along;
            EXPECT_NEAR(got.blue(), want.blue(), 16) << c.image << " at " << along;
        }
    }
}

TEST(GlowLabel, SettingsFollowTheIdiom)
{
    for (const platform::Idiom idiom : {platform::Idiom::Phone, platform::Idiom::Tablet}) {
        platform::Device::setIdiom(idiom);
        std::unique_ptr<KVGlowLabel> label(KVGlowLabel::newGlowLabelWithTitle_textColor("-7", QColor(210, 0, 0)));
        const int size = idiom == platform::Idiom::Phone ? 30 : 50;
        EXPECT_EQ(label->text(), "-7");
        EXPECT_EQ(label->textColor(), QColor(210, 0, 0));
        EXPECT_EQ(label->font().pixelSize(), size);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->glowSize(), size);
        EXPECT_EQ(label->glowColor(), QColor(Qt::white));
        EXPECT_EQ(label->innerGlowSize(), 2);
        EXPECT_EQ(label->innerGlowColor(), QColor(Qt::black));
        EXPECT_TRUE(label->clipsToBounds());
        EXPECT_EQ(label->boundingRect(), QRectF(-60, -60, 120, 120));
        EXPECT_EQ(label->acceptedMouseButtons(), Qt::NoButton);
        // Something is drawn: the text and its halo.
        const QImage& image = label->renderedImage();
        ASSERT_EQ(image.size(), QSize(120, 120));
        EXPECT_GT(qAlpha(image.pixel(60, 60)) + qAlpha(image.pixel(55, 60)) + qAlpha(image.pixel(65, 60)), 0);
    }
    platform::Device::setIdiom(platform::Idiom::Tablet);
}

} // namespace
