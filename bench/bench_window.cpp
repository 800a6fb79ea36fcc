// The whole window's frame, as the player sees it: the game screen in the game's
// one window, made from the game's storyboard, drawn through the same widget tree
// the window's own paint goes through (the band, the screen's wood, the field,
// the labels and buttons over it) into an image at the window's pixel ratio.
//
// Each case is a window the player has: the default window on a 1366x768 desktop
// (the game at 0.703 of its size), the tablet's own size (1.0), full screen on
// 1920x1080 (1.05), and full screen on a 4K desktop at pixel ratio 2.
//
// Targets, on a machine of eight cores shared with others' builds (note the load
// when reading them): a pick's frame and a frame of rising labels within 4 ms; a
// new board's frame within one frame at 60 Hz (16.7 ms) at pixel ratio 2; a step
// of a resize within 33 ms (30 frames a second).
#include "app/MainStoryboard.h"
#include "platform/clients/GameCenter.h"
#include "platform/system/Device.h"
#include "platform/ui/AnimationLengths.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "screens/KVGameViewController.h"
#include "views/IdiomMetrics.h"
#include "views/KVGlowLabel.h"
#include "views/KVPegaVaretasView.h"
#include "views/StickItem.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

struct WindowCase {
    const char* name;
    QSize window; // logical pixels
    qreal pixelRatio;
};

constexpr std::array<WindowCase, 4> kCases{{
    {"0.703 (768x720)", {768, 720}, 1},
    {"1.0 (768x1024)", {768, 1024}, 1},
    {"1.05 (1920x1080)", {1920, 1080}, 1},
    {"1.05 at 2x (3840x2160)", {1920, 1080}, 2},
}};

// The game screen over the main menu, a match started, every frame drawn once.
struct WindowScene {
    std::unique_ptr<platform::Window> window;
    KVGameViewController* game = nullptr;
    QImage frame;
    qreal ratio = 1;

    explicit WindowScene(const WindowCase& c)
        : ratio(c.pixelRatio)
    {
        platform::Device::setIdiom(platform::Idiom::Tablet);
        platform::GameCenterLocalPlayer::localPlayer().cancelSignIn();
        platform::animationLengths() = platform::AnimationLengths::instant();
        KVGameViewController::setTimerMovesClock(false);
        window = std::make_unique<platform::Window>();
        window->resize(c.window);
        platform::ViewController* menu = mainStoryboard().instantiateInitialViewController();
        window->setRootViewController(menu);
        window->show();
        game = static_cast<KVGameViewController*>(
            mainStoryboard().instantiateViewControllerWithIdentifier(QStringLiteral("KVGameViewController")));
        menu->presentViewController(game, false);
        QApplication::processEvents();
        game->btnStartTouched();
        QApplication::processEvents();
        resizeFrame();
        draw(QRegion(window->rect()));
    }

    ~WindowScene() { KVGameViewController::setTimerMovesClock(true); }

    KVPegaVaretasView* field() const { return game->pegaVaretasGame(); }

    void resizeFrame()
    {
        frame = QImage(window->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(ratio);
    }

    // The window's paint of `region` (window pixels), as its backing store does it.
    void draw(const QRegion& region) { window->render(&frame, region.boundingRect().topLeft(), region); }

    // Where a part of the field (scene points) lies in the window.
    QRect inWindow(const QRectF& sceneArea) const
    {
        const QRect area = field()->mapFromScene(sceneArea).boundingRect().adjusted(-2, -2, 2, 2);
        return QRect(field()->viewport()->mapTo(window.get(), area.topLeft()), area.size());
    }
    QRect inWindow(const QWidget* widget) const { return QRect(widget->mapTo(window.get(), QPoint()), widget->size()); }
    QRegion floatingLabels() const
    {
        QRegion region;
        for (QGraphicsItem* item : field()->tableItems()) {
            if (item->type() != StickItem::Type)
                region += inWindow(item->sceneBoundingRect());
        }
        return region;
    }
};

void describe(benchmark::State& state, const WindowCase& c, double targetMs)
{
    state.SetLabel(c.name);
    if (targetMs > 0)
        state.counters["target_ms"] = targetMs;
}

// A pick: the topmost stick taken through the field, the score label and the
// floating label that answer it, all in one frame.
void BM_WindowPickFrame(benchmark::State& state)
{
    const WindowCase& c = kCases[size_t(state.range(0))];
    describe(state, c, 4);
    WindowScene scene(c);
    for (auto _ : state) {
        KVPegaVaretasView* field = scene.field();
        if (field->arrayBotoes().size() < 2 || scene.game->GAMEOVER()) {
            state.PauseTiming();
            field->resetarPartidaAtual();
            field->criarNovaPartida();
            scene.draw(QRegion(scene.window->rect()));
            state.ResumeTiming();
        }
        StickItem* top = field->stickItem(field->arrayBotoes().back().tag);
        QRegion region = QRegion(scene.inWindow(top->sceneBoundingRect())) + scene.floatingLabels();
        field->btnTouched(top);
        region += QRegion(scene.inWindow(scene.game->labelScore())) + scene.floatingLabels();
        scene.draw(region);
        benchmark::DoNotOptimize(scene.frame.constBits());
        // Each pick's label rises alone, as with picks a second apart.
        state.PauseTiming();
        for (QGraphicsItem* item : field->tableItems()) {
            if (item->type() != StickItem::Type)
                delete item;
        }
        scene.draw(QRegion(scene.window->rect()));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowPickFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Five labels rising over the field and fading, each a frame further on.
void BM_WindowLabelFrame(benchmark::State& state)
{
    const WindowCase& c = kCases[size_t(state.range(0))];
    describe(state, c, 4);
    WindowScene scene(c);
    constexpr int kRiseFrames = 120;
    QList<KVGlowLabel*> labels;
    QList<QPointF> starts;
    for (int i = 0; i < 5; ++i) {
        KVGlowLabel* label = KVGlowLabel::newGlowLabelWithTitle_textColor(
            QStringLiteral("+%1").arg(10 * (i + 1)), QColor(255, 203, 49));
        starts.append(QPointF(150 + 110 * i, 300 + 60 * i));
        label->setPos(starts.last());
        scene.field()->addFloatingItem(label);
        labels.append(label);
    }
    scene.draw(QRegion(scene.window->rect()));
    const qreal rise = IdiomMetrics::current().floatingRise;
    int frameCount = 0;
    for (auto _ : state) {
        QRegion region = scene.floatingLabels();
        ++frameCount;
        for (int i = 0; i < labels.size(); ++i) {
            const int step = (frameCount + i * kRiseFrames / 5) % kRiseFrames;
            labels[i]->setPos(starts[i] - QPointF(0, rise * step / kRiseFrames));
            labels[i]->setOpacity(1.0 - double(step) / kRiseFrames);
        }
        region += scene.floatingLabels();
        // The field draws the one rectangle that holds what changed.
        scene.draw(QRegion(region.boundingRect()));
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_WindowLabelFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A new board dealt and the whole window's frame that shows it.
void BM_WindowNewBoard(benchmark::State& state)
{
    const WindowCase& c = kCases[size_t(state.range(0))];
    describe(state, c, 1000.0 / 60);
    WindowScene scene(c);
    for (auto _ : state) {
        scene.field()->resetarPartidaAtual();
        scene.field()->criarNovaPartida();
        scene.draw(QRegion(scene.window->rect()));
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_WindowNewBoard)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A step of a resize by the window's edge, a few pixels each way in turn, and the
// whole frame at the new size.
void BM_WindowResizeStep(benchmark::State& state)
{
    const WindowCase& c = kCases[size_t(state.range(0))];
    describe(state, c, 1000.0 / 30);
    WindowScene scene(c);
    int step = 0;
    for (auto _ : state) {
        ++step;
        const int by = 8 * (step % 8 < 4 ? step % 4 + 1 : 4 - step % 4);
        scene.window->resize(c.window + QSize(by, by));
        scene.resizeFrame();
        scene.draw(QRegion(scene.window->rect()));
        benchmark::DoNotOptimize(scene.frame.constBits());
    }
}
BENCHMARK(BM_WindowResizeStep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
