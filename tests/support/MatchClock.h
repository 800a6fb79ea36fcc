#pragma once
// Running a match's clock out by hand, one tick at a time.
#include <gtest/gtest.h>

#include <cstdint>

// Ticks the clock of `game` (the game screen or the match rules) until its match is
// over. A tick alone adds no time, so the match ends within the seconds now on the
// clock; one that is still on after them fails the test instead of ticking for ever.
template <typename Game>
::testing::AssertionResult runClockOut(Game& game)
{
    const int32_t most = game.TEMPO_RESTANTE() + 1;
    for (int32_t tick = 0; tick < most && !game.GAMEOVER(); ++tick)
        game.onTimer();
    if (game.GAMEOVER())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the match is still on after " << most << " ticks of its clock, with "
                                         << game.TEMPO_RESTANTE() << " seconds left";
}
