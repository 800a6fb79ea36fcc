/*
 * Tests that a StickBoard deal lays out 71 sticks, each taking its x, y, fraction and colour from
 * the board's random source in that order. Scripted sources pin the smallest and largest centres,
 * the wrap of an oversized draw, the fraction-to-angle turn and the colour range, while a live
 * source checks that centres stay whole and inside the limits. Further tests cover repeated
 * resets, a field too small for any range and an empty Quantidade.
 */
#include "rules/game/Quantidade.h"
#include "rules/game/StickBoard.h"
#include "rules_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

// One field size with the stick size and centre limits expected for it; maxX and maxY are the
// largest centres, one less than the limits' far edge (phone: 50 + 220 - 1 = 269).
struct DealCase {
    const char* name;
    bool phone;
    double width, height;
    float length, thickness;
    Rect limits;
    double maxX, maxY;
};

class DealRanges : public ::testing::TestWithParam<DealCase> { };

TEST_P(DealRanges, SizesLimitsAndCentreRange)
{
    const DealCase c = GetParam();
    StickBoard board;
    setUpBoard(board, c.phone, c.width, c.height);
    // The first stick draws the smallest x and y, the second the largest.
    ScriptedRandom random;
    // The number of distinct x centres, so a draw of nX - 1 gives maxX; on the phone 269 - 50 + 1
    // = 220.
    const auto nX = static_cast<uint32_t>(c.maxX - c.limits.x + 1);
    const auto nY = static_cast<uint32_t>(c.maxY - c.limits.y + 1);
    // Four draws per stick: x, y, fraction, colour; the third stick draws nX and nY, which wrap
    // back to the first centre (220 on the phone lands on x = 50).
    random.script = {0, 0, 50, 0, nX - 1, nY - 1, 0, 0, nX, nY, 0, 0};
    board.setRandomSource(random);
    board.criarNovaPartida();

    EXPECT_EQ(board.larguraVareta(), c.length);
    EXPECT_EQ(board.alturaVareta(), c.thickness);
    const Rect r = board.limitesParaVaretas();
    EXPECT_EQ(r.x, c.limits.x);
    EXPECT_EQ(r.y, c.limits.y);
    // The limits' size is compared truncated, so a fractional field width still matches whole
    // expected numbers.
    EXPECT_EQ(std::trunc(r.width), c.limits.width);
    EXPECT_EQ(std::trunc(r.height), c.limits.height);

    const auto& sticks = board.arrayBotoes();
    EXPECT_EQ(sticks[0].center, (Point{c.limits.x, c.limits.y}));
    EXPECT_EQ(sticks[1].center, (Point{c.maxX, c.maxY}));
    // A draw of exactly the range wraps around to the first centre.
    EXPECT_EQ(sticks[2].center, (Point{c.limits.x, c.limits.y}));

    // With the real source every centre stays whole and inside the range.
    StickBoard live;
    setUpBoard(live, c.phone, c.width, c.height);
    // Twenty deals, each after a reset, so every deal starts from an empty board.
    for (int deal = 0; deal < 20; ++deal) {
        live.resetarPartidaAtual();
        live.criarNovaPartida();
        for (const Stick& s : live.arrayBotoes()) {
            ASSERT_GE(s.center.x, c.limits.x);
            ASSERT_LE(s.center.x, c.maxX);
            ASSERT_GE(s.center.y, c.limits.y);
            ASSERT_LE(s.center.y, c.maxY);
            ASSERT_EQ(s.center.x, std::floor(s.center.x));
            ASSERT_EQ(s.center.y, std::floor(s.center.y));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, DealRanges,
    ::testing::Values(DealCase{"phone", true, 320, 400, 200, 32, {50, 50, 220, 300}, 269, 349},
        DealCase{"tablet", false, 768, 800, 400, 44, {100, 100, 568, 600}, 667, 699},
        DealCase{"phoneFractionalWidth", true, 320.5, 400, 200, 32, {50, 50, 220, 300}, 269, 349}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Board, DealHoldsSeventyOneSticksInTagOrderWithTheirLists)
{
    StickBoard board;
    setUpBoard(board, false, 768, 800);
    // No play before the first deal, and none is expected after the deals either.
    EXPECT_FALSE(board.canPlay());
    EXPECT_EQ(board.larguraVareta(), 0.0f);

    for (int round = 0; round < 2; ++round) {
        board.resetarPartidaAtual();
        EXPECT_TRUE(board.arrayBotoes().empty());
        EXPECT_TRUE(board.arrayRotation().empty());
        EXPECT_TRUE(board.arrayPontuacao().empty());
        EXPECT_TRUE(board.arrayImagens().empty());
        // The stick length is still zero before the first deal and keeps the tablet's 400 across a
        // later reset.
        EXPECT_EQ(board.larguraVareta(), round == 0 ? 0.0f : 400.0f);

        board.criarNovaPartida();
        ASSERT_EQ(board.arrayBotoes().size(), 71u);
        ASSERT_EQ(board.arrayRotation().size(), 71u);
        ASSERT_EQ(board.arrayPontuacao().size(), 71u);
        // The image list is refilled by each deal, in this colour order.
        EXPECT_EQ(board.arrayImagens(),
            (std::vector<std::string>{"Stick_Black", "Stick_Red", "Stick_Blue", "Stick_Green", "Stick_Yellow"}));
        for (int i = 0; i < 71; ++i) {
            const Stick& s = board.arrayBotoes()[static_cast<size_t>(i)];
            EXPECT_EQ(s.tag, i + 1);
            EXPECT_EQ(s.rotation, board.arrayRotation()[static_cast<size_t>(i)]);
            EXPECT_EQ(s.colour, board.arrayPontuacao()[static_cast<size_t>(i)]);
            EXPECT_GE(s.colour, 0);
            EXPECT_LE(s.colour, 4);
        }
    }
    EXPECT_FALSE(board.canPlay());
}

TEST(Board, EachStickDrawsXYFractionColourInThatOrder)
{
    StickBoard board;
    setUpBoard(board, true, 320, 400);
    ScriptedRandom random;
    // x, y, fraction, colour for the first two sticks.
    random.script = {7, 9, 50, 3, 100 + 220, 1, 199, 5 + 4};
    board.setRandomSource(random);
    board.criarNovaPartida();
    const Stick& a = board.arrayBotoes()[0];
    EXPECT_EQ(a.center, (Point{57, 59}));
    EXPECT_EQ(a.rotation, 0.5f);
    EXPECT_EQ(a.angle, 0.0f);
    EXPECT_EQ(a.colour, 3);
    const Stick& b = board.arrayBotoes()[1];
    EXPECT_EQ(b.center, (Point{150, 51}));
    EXPECT_EQ(b.rotation, 0.99f);
    EXPECT_EQ(b.colour, 4);
}

TEST(Board, FractionsTurnTheStick)
{
    StickBoard board;
    setUpBoard(board, true, 320, 400);
    // Fractions 0, 0.5 and 0.99 for the first three sticks.
    ScriptedRandom random;
    // The angle follows (0.5 - fraction) * pi: 0 gives pi/2, 0.5 gives 0, 0.99 gives -0.49 pi.
    random.script = {0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 99, 0};
    board.setRandomSource(random);
    board.criarNovaPartida();
    const float halfPi = static_cast<float>(3.141592653589793 / 2);
    EXPECT_EQ(board.arrayBotoes()[0].angle, halfPi);
    EXPECT_EQ(board.arrayBotoes()[1].angle, 0.0f);
    EXPECT_NEAR(board.arrayBotoes()[2].angle, -0.49 * 3.141592653589793, 1e-6);
}

TEST(Board, TinyFieldDealsWithoutDividingByZero)
{
    StickBoard board;
    // A 10 by 10 field still deals 71 sticks, and every centre falls on the limits' corner (50,
    // 50).
    setUpBoard(board, true, 10, 10);
    board.criarNovaPartida();
    ASSERT_EQ(board.arrayBotoes().size(), 71u);
    EXPECT_EQ(board.arrayBotoes()[5].center, (Point{50, 50}));
}

TEST(Board, QuantidadeStartsEmpty)
{
    // A Quantidade made with a maximum of 12 keeps that maximum and starts with a count of zero.
    const Quantidade q = Quantidade::newQuantidadeWithMax(12);
    EXPECT_EQ(q.cMAX(), 12);
    EXPECT_EQ(q.cQtde(), 0);
}

} // namespace
