#include "rules/game/PegaVaretasBoard.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

void setUpTablet(PegaVaretasBoard& board)
{
    board.setIdiomSource([] { return false; });
    board.setFrameSource([] { return Rect{0, 0, 768, 800}; });
    auto engine = std::make_shared<std::mt19937>(1234);
    board.setRandomSource([engine] { return static_cast<uint32_t>((*engine)()); });
}

// A full deal of 71 sticks on a tablet field, from an empty board.
void BM_Deal(benchmark::State& state)
{
    PegaVaretasBoard board;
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
    PegaVaretasBoard board;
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
        PegaVaretasBoard probe = board;
        probe.btnTouched(1);
        if (probe.arrayBotoes().size() != 70) {
            state.SkipWithError("the bottom stick is held down; the board is not the worst case");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        PegaVaretasBoard fresh = board;
        state.ResumeTiming();
        fresh.btnTouched(1);
        benchmark::DoNotOptimize(fresh.arrayBotoes().size());
    }
}
BENCHMARK(BM_PickWorstCase);

} // namespace

// --- Drawing the field --------------------------------------------------------------

#include "platform/Device.h"
#include "views/KVGlowLabel.h"
#include "views/KVPegaVaretasView.h"
#include "views/StickItem.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <unistd.h>

namespace {

// A fresh tablet board with five labels rising over it, as after a quick run of picks.
struct FieldScene {
    KVPegaVaretasView field;
    QList<KVGlowLabel*> labels;
    QImage frame{768, 800, QImage::Format_ARGB32_Premultiplied};

    FieldScene()
    {
        Device::setIdiom(Idiom::Tablet);
        field.resize(768, 800);
        setUpTablet(field.board());
        field.board().setFrameSource([] { return Rect{0, 0, 768, 800}; });
        field.criarNovaPartida();
        const QList<QColor> colours{QColor(255, 203, 49), QColor(210, 0, 0), QColor(0, 255, 0)};
        for (int i = 0; i < 5; ++i) {
            KVGlowLabel* label = KVGlowLabel::newGlowLabelWithTitle_textColor(
                QStringLiteral("+%1").arg(10 * (i + 1)), colours[i % colours.size()]);
            label->setPos(150 + 110 * i, 300 + 60 * i);
            field.addFloatingItem(label);
            labels.append(label);
        }
        frame.fill(Qt::transparent);
        field.QWidget::render(&frame); // warms the caches: background, label glows, turned sticks
        StickItem::turnWaitingSticks();
        field.QWidget::render(&frame);
    }

    QRegion labelRegion() const
    {
        QRegion region;
        for (KVGlowLabel* label : labels)
            region += field.mapFromScene(label->sceneBoundingRect()).boundingRect().adjusted(-2, -2, 2, 2);
        return region;
    }
};

void BM_FieldFrame(benchmark::State& state)
{
    FieldScene scene;
    for (auto _ : state) {
        for (KVGlowLabel* label : scene.labels)
            label->moveBy(0, -1);
        scene.field.QWidget::render(&scene.frame);
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMillisecond);

// The first frame of a board never seen before: its sticks are drawn turned on the
// fly, and their smooth turning waits for the following passes of the event loop.
void BM_FieldFirstFrame(benchmark::State& state)
{
    FieldScene scene;
    for (auto _ : state) {
        StickItem::clearTurnedSticks();
        scene.field.QWidget::render(&scene.frame);
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_FieldFirstFrame)->Unit(benchmark::kMillisecond);

// All the smooth turning a board never seen before asks for, spread over later passes.
void BM_FieldTurnBoard(benchmark::State& state)
{
    FieldScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        StickItem::clearTurnedSticks();
        scene.field.QWidget::render(&scene.frame);
        state.ResumeTiming();
        StickItem::turnWaitingSticks();
    }
}
BENCHMARK(BM_FieldTurnBoard)->Unit(benchmark::kMillisecond);

// Only the labels moved: the areas they covered before and after are drawn again,
// each rectangle on its own. (Drawing them as one many-sided region costs more than
// a whole frame on the software rasteriser: it clears and clips span by span.)
void BM_FieldFrameLabelsOnly(benchmark::State& state)
{
    FieldScene scene;
    for (auto _ : state) {
        QRegion dirty = scene.labelRegion();
        for (KVGlowLabel* label : scene.labels)
            label->moveBy(0, -1);
        dirty += scene.labelRegion();
        for (const QRect& rect : dirty)
            scene.field.QWidget::render(&scene.frame, rect.topLeft(), QRegion(rect));
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_FieldFrameLabelsOnly)->Unit(benchmark::kMillisecond);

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
    FieldScene scene;
    const double before = residentMegabytes();
    for (auto _ : state) {
        scene.field.resetarPartidaAtual();
        scene.field.criarNovaPartida();
        scene.field.QWidget::render(&scene.frame);
        StickItem::turnWaitingSticks();
        scene.field.QWidget::render(&scene.frame);
    }
    state.counters["rss_first_MB"] = before;
    state.counters["rss_last_MB"] = residentMegabytes();
}
BENCHMARK(BM_ManyBoardsMemory)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
