#include "game/rules/KVPegaVaretasBoard.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

void setUpTablet(KVPegaVaretasBoard& board)
{
    board.setIdiomSource([] { return false; });
    board.setFrameSource([] { return KVRect{0, 0, 768, 800}; });
    auto engine = std::make_shared<std::mt19937>(1234);
    board.setRandomSource([engine] { return static_cast<uint32_t>((*engine)()); });
}

// A full deal of 71 sticks on a tablet field, from an empty board.
void BM_Deal(benchmark::State& state)
{
    KVPegaVaretasBoard board;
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
    KVPegaVaretasBoard board;
    board.setIdiomSource([] { return false; });
    board.setFrameSource([] { return KVRect{0, 0, 768, 800}; });
    uint32_t call = 0;
    board.setRandomSource([&call] {
        const uint32_t stick = call / 4;
        const uint32_t draw = call++ % 4;
        if (stick == 0)
            return draw == 2 ? 50u : 0u;  // tag 1: level at (100, 100)
        switch (draw) {
        case 0: return 300 + stick * 3;   // x
        case 1: return 300 + stick * 2;   // y
        case 2: return 0u;                // upright
        default: return stick;            // colour
        }
    });
    board.criarNovaPartida();
    board.setCanPlay(true);
    {
        KVPegaVaretasBoard probe = board;
        probe.btnTouched(1);
        if (probe.arrayBotoes().size() != 70) {
            state.SkipWithError("the bottom stick is held down; the board is not the worst case");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        KVPegaVaretasBoard fresh = board;
        state.ResumeTiming();
        fresh.btnTouched(1);
        benchmark::DoNotOptimize(fresh.arrayBotoes().size());
    }
}
BENCHMARK(BM_PickWorstCase);

} // namespace
