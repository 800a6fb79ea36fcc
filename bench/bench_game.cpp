#include "rules/game/StickBoard.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

void setUpTablet(StickBoard& board)
{
    board.setIdiomSource([] { return false; });
    board.setFrameSource([] { return Rect{0, 0, 768, 800}; });
    auto engine = std::make_shared<std::mt19937>(1234);
    board.setRandomSource([engine] { return static_cast<uint32_t>((*engine)()); });
}

// A full deal of 71 sticks on a tablet field, from an empty board.
void BM_Deal(benchmark::State& state)
{
    StickBoard board;
    setUpTablet(board);
    for (auto _ : state) {
        board.resetarPartidaAtual();
        board.criarNovaPartida();
        benchmark::DoNotOptimize(board.arrayBotoes().data());
    }
}
BENCHMARK(BM_Deal);

// The bottom stick lies level at the top left and every other stick stands upright
// far away, so no stick above crosses it and the touch tests all 70 of them.
void BM_PickWorstCase(benchmark::State& state)
{
    StickBoard board;
    board.setIdiomSource([] { return false; });
    board.setFrameSource([] { return Rect{0, 0, 768, 800}; });
    uint32_t call = 0;
    board.setRandomSource([&call] {
        const uint32_t stick = call / 4;
        const uint32_t draw = call++ % 4;
        if (stick == 0)
            return draw == 2 ? 50u : 0u; // tag 1: level at (100, 100)
        switch (draw) {
        case 0: return 300 + stick * 3; // x
        case 1: return 300 + stick * 2; // y
        case 2: return 0u;              // upright
        default: return stick;          // colour
        }
    });
    board.criarNovaPartida();
    board.setCanPlay(true);
    {
        StickBoard probe = board;
        probe.btnTouched(1);
        if (probe.arrayBotoes().size() != 70) {
            state.SkipWithError("the bottom stick is held down; the board is not the worst case");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        StickBoard fresh = board;
        state.ResumeTiming();
        fresh.btnTouched(1);
        benchmark::DoNotOptimize(fresh.arrayBotoes().size());
    }
}
BENCHMARK(BM_PickWorstCase);

} // namespace

// --- Drawing the field --------------------------------------------------------------

#include "platform/system/Device.h"
#include "views/IdiomMetrics.h"
#include "views/KVGlowLabel.h"
#include "views/KVPegaVaretasView.h"
#include "views/StickItem.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <unistd.h>

namespace {

// A tablet board shown at `percent` of its size, with five labels rising over it
// and starting again, as during a quick run of picks. A label rises for two
// seconds, that is 120 frames, while it fades out.
struct FieldScene {
    static constexpr int kRiseFrames = 120;

    KVPegaVaretasView field;
    QList<KVGlowLabel*> labels;
    QList<QPointF> starts;
    int frameCount = 0;
    QImage frame;

    explicit FieldScene(int percent)
    {
        platform::Device::setIdiom(platform::Idiom::Tablet);
        const double scale = percent / 100.0;
        field.resize(qRound(768 * scale), qRound(800 * scale));
        field.setTransform(QTransform::fromScale(scale, scale));
        field.setSceneRect(0, 0, 768, 800);
        setUpTablet(field.board());
        field.board().setFrameSource([] { return Rect{0, 0, 768, 800}; });
        field.criarNovaPartida();
        const QList<QColor> colours{QColor(255, 203, 49), QColor(210, 0, 0), QColor(0, 255, 0)};
        for (int i = 0; i < 5; ++i) {
            KVGlowLabel* label = KVGlowLabel::newGlowLabelWithTitle_textColor(
                QStringLiteral("+%1").arg(10 * (i + 1)), colours[i % colours.size()]);
            starts.append(QPointF(150 + 110 * i, 300 + 60 * i));
            label->setPos(starts.last());
            field.addFloatingItem(label);
            labels.append(label);
        }
        frame = QImage(field.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        field.QWidget::render(&frame); // draws the table's picture and the labels' glows
    }

    // One frame's worth of rising; each label is at its own point of its rise.
    void riseLabels()
    {
        const qreal rise = IdiomMetrics::current().floatingRise;
        ++frameCount;
        for (int i = 0; i < labels.size(); ++i) {
            const int step = (frameCount + i * kRiseFrames / 5) % kRiseFrames;
            labels[i]->setPos(starts[i] - QPointF(0, rise * step / kRiseFrames));
            labels[i]->setOpacity(1.0 - double(step) / kRiseFrames);
        }
    }

    // The part of the view the labels cover.
    QRegion labelRegion() const
    {
        QRegion region;
        for (KVGlowLabel* label : labels)
            region += field.mapFromScene(label->sceneBoundingRect()).boundingRect().adjusted(-2, -2, 2, 2);
        return region;
    }
};

// A whole frame of the field, at 70, 100 and 200 % of the tablet's size.
void BM_FieldFrame(benchmark::State& state)
{
    FieldScene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.riseLabels();
        scene.field.QWidget::render(&scene.frame);
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_FieldFrame)->Arg(70)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A new board dealt and its first frame: the whole picture of the table drawn.
void BM_FieldNewBoard(benchmark::State& state)
{
    FieldScene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.field.resetarPartidaAtual();
        scene.field.criarNovaPartida();
        scene.field.QWidget::render(&scene.frame);
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_FieldNewBoard)->Arg(70)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The frame after a pick: the topmost stick taken off, the part it covered drawn
// again. Dealing the next board is left out of the timing.
void BM_FieldPickFrame(benchmark::State& state)
{
    FieldScene scene(int(state.range(0)));
    scene.field.setCanPlay(true);
    for (auto _ : state) {
        if (scene.field.arrayBotoes().size() < 2) {
            state.PauseTiming();
            scene.field.resetarPartidaAtual();
            scene.field.criarNovaPartida();
            scene.field.QWidget::render(&scene.frame);
            state.ResumeTiming();
        }
        const Stick top = scene.field.arrayBotoes().back();
        const QRect area = scene.field.mapFromScene(scene.field.stickItem(top.tag)->sceneBoundingRect())
                               .boundingRect()
                               .adjusted(-2, -2, 2, 2);
        scene.field.btnTouched(scene.field.stickItem(top.tag));
        scene.field.QWidget::render(&scene.frame, area.topLeft(), QRegion(area));
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_FieldPickFrame)->Arg(100)->Unit(benchmark::kMillisecond);

// Only the labels moved: what they covered before and after is drawn again in one
// go, as the view draws it: the one rectangle that holds all of it.
void BM_LabelFrame(benchmark::State& state)
{
    FieldScene scene(100);
    for (auto _ : state) {
        QRegion dirty = scene.labelRegion();
        scene.riseLabels();
        dirty += scene.labelRegion();
        scene.field.QWidget::render(&scene.frame, dirty.boundingRect().topLeft(), QRegion(dirty.boundingRect()));
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_LabelFrame)->Unit(benchmark::kMillisecond);

// Memory after a long evening: one new board after another (every cleared board and
// every new match deals one), each drawn and smoothed as the game draws it. The
// resident size must settle at the first boards' level instead of climbing.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

void BM_ManyBoardsMemory(benchmark::State& state)
{
    FieldScene scene(100);
    const double before = residentMegabytes();
    for (auto _ : state) {
        scene.field.resetarPartidaAtual();
        scene.field.criarNovaPartida();
        scene.field.QWidget::render(&scene.frame);
    }
    state.counters["rss_first_MB"] = before;
    state.counters["rss_last_MB"] = residentMegabytes();
}
BENCHMARK(BM_ManyBoardsMemory)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
