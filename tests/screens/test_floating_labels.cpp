// The floating labels as a player sees them: the pixels the window shows after
// each partial repaint (never a fresh drawing made for the test), through a label's
// whole life, in windows with wood bands beside the game, across a resize, and at
// the pixel ratio the process runs at (ratio 2 in a child process).
#include "ScreensFixture.h"

#include "screens/KVGameViewController.h"
#include "views/KVGlowLabel.h"
#include "views/KVPegaVaretasView.h"
#include "views/StickItem.h"

#include <QAnimationGroup>
#include <QBackingStore>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// What the window shows now: its backing store, at the screen's own pixels, as
// the repaints so far have left it.
QImage shown(QWidget* window)
{
    QPaintDevice* store = window->backingStore() ? window->backingStore()->paintDevice() : nullptr;
    if (!store || store->devType() != QInternal::Image)
        return {};
    // A copy of its own: the store's image may only borrow the pixels it paints on.
    return static_cast<QImage*>(store)->copy().convertToFormat(QImage::Format_RGB32);
}

// Where a label shows against the bare table: the pixels that differ clearly, and
// how much they differ in all (which falls as the label fades).
struct Mark {
    QRect box;
    qint64 weight = 0;
};

Mark markOf(const QImage& frame, const QImage& bare)
{
    Mark mark;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                std::abs(qBlue(a[x]) - qBlue(b[x]))});
            mark.weight += d;
            if (d > 4)
                mark.box |= QRect(x, y, 1, 1);
        }
    }
    return mark;
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class FloatingLabels : public ScreensTest {
protected:
    void TearDown() override
    {
        window.reset();
        ScreensTest::TearDown();
    }

    KVPegaVaretasView* field() const { return game->pegaVaretasGame(); }

    // The window drawn again whole, as a pause and resume draws it.
    QImage redrawnWhole() const
    {
        window->update();
        pump();
        return shown(window.get());
    }

    // Lets the window repaint what changed, and a label that has ended go.
    static void pump()
    {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }

    // The window's pixel under a point of the table.
    QPointF onScreen(const QPointF& point) const
    {
        const QPointF inView = field()->transform().map(point) + field()->viewport()->mapTo(window.get(), QPoint());
        return inView * window->devicePixelRatioF();
    }
    // The table's area in the window's pixels.
    QRect tableOnScreen() const
    {
        const qreal ratio = window->devicePixelRatioF();
        const QRect view(field()->viewport()->mapTo(window.get(), QPoint()), field()->viewport()->size());
        return QRectF(view.topLeft() * ratio, view.size() * ratio).toAlignedRect();
    }

    // Follows `label` from its start to its end at the label's own steps, resizing
    // the window to `resizeTo` halfway: it shows whole on the table where it lies,
    // rising and fading, and leaves the window as a whole redraw draws it.
    void followLife(KVGlowLabel* label, const QPointF& start, QSize resizeTo)
    {
        QPointer<KVGlowLabel> alive(label);
        auto* life = label->findChild<QAnimationGroup*>();
        ASSERT_NE(life, nullptr);
        life->pause();
        life->setCurrentTime(0);
        pump();
        EXPECT_EQ(label->pos(), start);
        // The table as it is under the label, from a frame without it.
        label->setVisible(false);
        const QImage bare = redrawnWhole();
        label->setVisible(true);
        pump();

        const int duration = life->duration();
        Mark previous;
        QImage bareNow = bare;
        for (const int step : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            const int at = duration * step / 10;
            SCOPED_TRACE(QStringLiteral("%1 ms").arg(at).toStdString());
            life->setCurrentTime(at);
            if (step == 5) {
                // A player resizes the window while the label rises.
                window->resize(resizeTo);
                pump();
                label->setVisible(false);
                bareNow = redrawnWhole();
                label->setVisible(true);
            }
            pump();
            const QImage frame = shown(window.get());
            ASSERT_EQ(frame.size(), window->size() * window->devicePixelRatioF());
            ASSERT_EQ(frame.size(), bareNow.size());
            const Mark mark = markOf(frame, bareNow);
            ASSERT_FALSE(mark.box.isEmpty()) << "the label does not show";
            // On the table, centred where the label lies: its text is centred in it.
            const QPointF want = onScreen(label->pos());
            const qreal tolerance = 0.15 * 120 * platform::Device::scale() * window->devicePixelRatioF();
            EXPECT_TRUE(tableOnScreen().contains(mark.box))
                << "drawn at " << describe(mark.box).toStdString() << " beyond the table "
                << describe(tableOnScreen()).toStdString();
            EXPECT_NEAR(QRectF(mark.box).center().x(), want.x(), tolerance) << describe(mark.box).toStdString();
            EXPECT_NEAR(QRectF(mark.box).center().y(), want.y(), tolerance) << describe(mark.box).toStdString();
            if (step > 0 && step != 5) {
                EXPECT_LT(mark.box.center().y(), previous.box.center().y()) << "the label does not rise";
                EXPECT_LT(mark.weight, previous.weight) << "the label does not fade";
            }
            previous = mark;
        }
        life->setCurrentTime(duration);
        pump();
        EXPECT_TRUE(alive.isNull()) << "the label outlives its rise";
        const QImage after = shown(window.get());
        const QImage whole = redrawnWhole();
        const Mark ghost = markOf(after, whole);
        EXPECT_EQ(ghost.weight, 0) << "left behind at " << describe(ghost.box).toStdString();
    }

    QList<KVGlowLabel*> labels() const
    {
        QList<KVGlowLabel*> found;
        for (QGraphicsItem* item : field()->tableItems()) {
            if (auto* label = qobject_cast<KVGlowLabel*>(item->toGraphicsObject()))
                found.append(label);
        }
        return found;
    }

    KVGameViewController* game = nullptr;
};

struct Life {
    platform::Idiom idiom;
    QSize window;
    QSize resizedTo;
};

// Sizes the layout test lays the screens out in, with bands beside or above the
// game, and the tablet's own size without any.
const Life kLives[] = {
    {platform::Idiom::Tablet, {768, 720}, {1366, 768}}, // the default window on a 1366 x 768 desktop
    {platform::Idiom::Tablet, {1366, 768}, {768, 720}}, // maximised or full screen there
    {platform::Idiom::Tablet, {1920, 1080}, {900, 1600}},
    {platform::Idiom::Tablet, {768, 1024}, {1920, 1080}},
    {platform::Idiom::Phone, {1366, 768}, {320, 480}},
};

QString nameOf(const Life& life)
{
    return QStringLiteral("%1 %2x%3 then %4x%5")
        .arg(life.idiom == platform::Idiom::Phone ? "phone" : "tablet")
        .arg(life.window.width())
        .arg(life.window.height())
        .arg(life.resizedTo.width())
        .arg(life.resizedTo.height());
}

TEST_F(FloatingLabels, APicksPointsRiseAndFadeFromTheStickInEveryWindow)
{
    for (const Life& life : kLives) {
        SCOPED_TRACE(nameOf(life).toStdString());
        game = openGame(life.idiom, life.window);
        ASSERT_NE(game, nullptr);
        // The window draws at the pixel ratio the process was started with.
        EXPECT_EQ(window->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
        // The topmost stick, taken with the pointer where it is drawn.
        const Stick top = field()->arrayBotoes().back();
        const QPointF centre(top.center.x, top.center.y);
        QTest::mouseClick(field()->viewport(), Qt::LeftButton, {}, field()->mapFromScene(centre));
        ASSERT_EQ(field()->stickItem(top.tag), nullptr);
        const QList<KVGlowLabel*> shownLabels = labels();
        ASSERT_EQ(shownLabels.size(), 1);
        EXPECT_TRUE(shownLabels.first()->text().startsWith('+'));
        followLife(shownLabels.first(), centre, life.resizedTo);
        window.reset();
    }
}

// The extra time of a cleared table rises from the table's middle.
TEST_F(FloatingLabels, TheExtraTimeRisesAndFadesFromTheTablesMiddleInEveryWindow)
{
    for (const Life& life : kLives) {
        SCOPED_TRACE(nameOf(life).toStdString());
        game = openGame(life.idiom, life.window);
        ASSERT_NE(game, nullptr);
        // Taken from the top down, every stick is free when its turn comes.
        const QList<StickItem*> sticks = field()->stickItems();
        for (auto it = sticks.rbegin(); it != sticks.rend(); ++it)
            field()->btnTouched(*it);
        KVGlowLabel* extra = nullptr;
        for (KVGlowLabel* label : labels()) {
            if (label->text() == QStringLiteral("+45")) {
                extra = label;
                continue;
            }
            // The picks' own labels end first, so the extra time shows alone.
            auto* life = label->findChild<QAnimationGroup*>();
            ASSERT_NE(life, nullptr);
            life->setCurrentTime(life->duration());
        }
        ASSERT_NE(extra, nullptr);
        pump();
        followLife(extra, field()->sceneRect().center(), life.resizedTo);
        window.reset();
    }
}

// The same windows drawn at two pixels a point, as on a desktop scaled to 200 %.
TEST(FloatingLabelsAtRatioTwo, RiseAndFadeWhereTheyBelong)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FloatingLabels.*")});
    ASSERT_TRUE(child.waitForFinished(240000)) << "the child did not finish";
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    for (const char* ran : {"[       OK ] FloatingLabels.APicksPointsRiseAndFadeFromTheStickInEveryWindow",
             "[       OK ] FloatingLabels.TheExtraTimeRisesAndFadesFromTheTablesMiddleInEveryWindow"})
        EXPECT_TRUE(output.contains(ran)) << ran << "\n" << output.constData();
}

} // namespace
