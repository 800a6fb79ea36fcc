#include "rules/game/StickBoard.h"
#include "rules_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using B = StickBoard;

struct CrossCase {
    const char* name;
    float r;
    float f1;
    Point c1;
    float f2;
    Point c2;
    bool cross;
};

// The answer of a dealt board for two sticks placed by the deal itself: the second
// stick is dealt first (it lies below), the first right after it, on a field large
// enough that every centre is reached. The phone's half-length is 100, the tablet's 200.
bool dealtAnswer(float r, float f1, Point c1, float f2, Point c2)
{
    const bool phone = r == 100;
    const double q = phone ? 50 : 100;
    StickBoard board;
    setUpBoard(board, phone, 4000, 4000);
    ScriptedRandom random;
    auto place = [&](float f, Point c) {
        random.script.insert(
            random.script.end(), {uint32_t(c.x - q), uint32_t(c.y - q), uint32_t(std::lround(f * 100)), 0});
    };
    place(f2, c2);
    place(f1, c1);
    board.setRandomSource(random);
    board.criarNovaPartida();
    const Stick& below = board.arrayBotoes()[0];
    const Stick& above = board.arrayBotoes()[1];
    EXPECT_EQ(below.center, c2);
    EXPECT_EQ(above.center, c1);
    return board.verificaIntersecsao_and(above, below);
}

class Crossing : public ::testing::TestWithParam<CrossCase> { };

TEST_P(Crossing, AnswersAlikeInBothOrders)
{
    const CrossCase c = GetParam();
    EXPECT_EQ(B::sticksCross(c.r, c.f1, c.c1, c.f2, c.c2), c.cross);
    EXPECT_EQ(B::sticksCross(c.r, c.f2, c.c2, c.f1, c.c1), c.cross);
    EXPECT_EQ(dealtAnswer(c.r, c.f1, c.c1, c.f2, c.c2), c.cross);
    EXPECT_EQ(dealtAnswer(c.r, c.f2, c.c2, c.f1, c.c1), c.cross);
}

INSTANTIATE_TEST_SUITE_P(Sticks, Crossing,
    ::testing::Values(CrossCase{"sameCentre", 100, 0.25f, {200, 150}, 0.75f, {200, 150}, true},
        CrossCase{"phoneLastCrossing", 100, 0.25f, {100, 100}, 0.75f, {241, 100}, true},
        CrossCase{"phoneFirstApart", 100, 0.25f, {100, 100}, 0.75f, {242, 100}, false},
        CrossCase{"tabletLastCrossing", 200, 0.25f, {100, 100}, 0.75f, {382, 100}, true},
        CrossCase{"tabletFirstApart", 200, 0.25f, {100, 100}, 0.75f, {383, 100}, false},
        CrossCase{"linesMeetBeyondBoth", 100, 0.25f, {100, 100}, 0.75f, {400, 100}, false},
        CrossCase{"parallelApart", 100, 0.25f, {200, 150}, 0.25f, {260, 150}, false},
        CrossCase{"parallelOverEachOther", 100, 0.30f, {200, 150}, 0.30f, {200, 150}, false},
        CrossCase{"steepOverFlat", 100, 0.10f, {200, 200}, 0.45f, {200, 210}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Upright (0) and level (0.5) sticks and sticks turned alike, answered as drawn. Each
// answer is worked out by hand on the segments: an upright stick at (x, y) is the
// points (x, y - r .. y + r), a level one (x - r .. x + r, y); a stick of 0.25 runs
// one down for one across (0.75: one up), over r / sqrt 2 = 70.7 (phone) across from
// its centre; a stick of 0.10 runs 0.951 down and 0.309 across per unit of length.
// Touching counts as crossing.
INSTANTIATE_TEST_SUITE_P(AsDrawn, Crossing,
    ::testing::Values(
        // Upright through a level stick's centre; from x = 256 on a phone the upright
        // stick's ends have one narrowed x, and the steps alone would find no crossing.
        CrossCase{"uprightOverLevelSameCentre", 100, 0.0f, {200, 200}, 0.5f, {200, 200}, true},
        CrossCase{"uprightFarRightOverLevel", 100, 0.0f, {300, 200}, 0.5f, {300, 200}, true},
        // The level stick's left end (200, 250) touches the upright one; one point on, apart.
        CrossCase{"levelEndTouchesUpright", 100, 0.0f, {200, 200}, 0.5f, {300, 250}, true},
        CrossCase{"levelEndShortOfUpright", 100, 0.0f, {200, 200}, 0.5f, {301, 250}, false},
        // The upright stick's lower end (200, 300) touches the level one; one point lower, apart.
        CrossCase{"uprightEndTouchesLevel", 100, 0.0f, {200, 200}, 0.5f, {250, 300}, true},
        CrossCase{"uprightEndShortOfLevel", 100, 0.0f, {200, 200}, 0.5f, {250, 301}, false},
        // On a tablet an upright stick from x = 512 on has ends of one narrowed x.
        CrossCase{"tabletUprightOverLevel", 200, 0.0f, {600, 400}, 0.5f, {600, 400}, true},
        CrossCase{"tabletLevelEndTouchesUpright", 200, 0.0f, {600, 400}, 0.5f, {800, 500}, true},
        CrossCase{"tabletLevelEndShortOfUpright", 200, 0.0f, {600, 400}, 0.5f, {801, 500}, false},
        // A 0.25 stick from (150, 60) meets x = 200 at y = 110, the upright stick's top end.
        CrossCase{"diagonalTouchesUprightTop", 100, 0.0f, {200, 210}, 0.25f, {150, 60}, true},
        CrossCase{"diagonalPassesAboveUpright", 100, 0.0f, {200, 210}, 0.25f, {150, 59}, false},
        // A 0.75 stick from (150, 350) meets x = 200 at y = 300, the upright stick's lower end.
        CrossCase{"risingTouchesUprightFoot", 100, 0.0f, {200, 200}, 0.75f, {150, 350}, true},
        CrossCase{"risingPassesBelowUpright", 100, 0.0f, {200, 200}, 0.75f, {150, 351}, false},
        // 70 across reaches the upright line, 71 does not (70.7 at most).
        CrossCase{"diagonalReachesUpright", 100, 0.0f, {200, 200}, 0.25f, {130, 200}, true},
        CrossCase{"diagonalFallsShortOfUpright", 100, 0.0f, {200, 200}, 0.25f, {129, 200}, false},
        CrossCase{"diagonalReachesLevel", 100, 0.5f, {300, 200}, 0.25f, {300, 130}, true},
        CrossCase{"diagonalFallsShortOfLevel", 100, 0.5f, {300, 200}, 0.25f, {300, 129}, false},
        // A 0.75 stick from (450, 150) meets y = 200 at x = 400, the level stick's right end.
        CrossCase{"risingTouchesLevelEnd", 100, 0.5f, {300, 200}, 0.75f, {450, 150}, true},
        CrossCase{"risingPassesBeyondLevel", 100, 0.5f, {300, 200}, 0.75f, {451, 150}, false},
        // A 0.10 stick reaches 95.1 down: it meets y = 200 from 95 above, not from 96.
        CrossCase{"steepReachesLevel", 100, 0.5f, {200, 200}, 0.10f, {200, 105}, true},
        CrossCase{"steepFallsShortOfLevel", 100, 0.5f, {200, 200}, 0.10f, {200, 104}, false},
        // An upright stick lying over a 0.30 stick near its middle.
        CrossCase{"uprightAcrossSlantedStick", 100, 0.0f, {200, 200}, 0.30f, {180, 180}, true},
        // On a tablet: a 0.67 stick at (409, 561) meets x = 381 about 44 points below
        // the upright stick's lower end at y = 533.
        CrossCase{"tabletUprightAboveSlantedStick", 200, 0.0f, {381, 333}, 0.67f, {409, 561}, false},
        // Sticks turned alike never cross, even lying along one line over each other.
        CrossCase{"alikeAlongOneLine", 100, 0.25f, {200, 150}, 0.25f, {250, 200}, false},
        CrossCase{"uprightsAlongOneLine", 100, 0.0f, {200, 200}, 0.0f, {200, 250}, false},
        CrossCase{"levelsAlongOneLine", 100, 0.5f, {200, 200}, 0.5f, {250, 200}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Pairs whose answer turns on the rounding of the stepwise test: the first stick lies
// above, and the crossing y is taken on its line. Each answer was worked out once by
// a separate program that follows the steps; the note names the slip in the
// arithmetic that turns it: theta left in double, the crossing y taken on the second
// line, strict bounds, slopes in double, or multiplies and adds fused into one rounding.
class RoundedCrossing : public ::testing::TestWithParam<CrossCase> { };

TEST_P(RoundedCrossing, FollowsEveryRoundingStep)
{
    const CrossCase c = GetParam();
    EXPECT_EQ(B::sticksCross(c.r, c.f1, c.c1, c.f2, c.c2), c.cross);
    EXPECT_EQ(dealtAnswer(c.r, c.f1, c.c1, c.f2, c.c2), c.cross);
}

INSTANTIATE_TEST_SUITE_P(Sticks, RoundedCrossing,
    ::testing::Values(CrossCase{"thetaStrict", 100, 0.22f, {92, 130}, 0.86f, {192, 130}, true},
        CrossCase{"theta", 100, 0.68f, {99, 194}, 0.34f, {99, 294}, false},
        CrossCase{"thetaToo", 100, 0.48f, {137, 317}, 0.16f, {235, 320}, false},
        CrossCase{"secondLine", 100, 0.58f, {75, 205}, 0.16f, {75, 105}, false},
        CrossCase{"secondLineToo", 100, 0.49f, {232, 302}, 0.99f, {134, 237}, true},
        CrossCase{"strict", 100, 0.64f, {107, 261}, 0.28f, {107, 161}, true},
        CrossCase{"strictTablet", 200, 0.20f, {243, 444}, 0.52f, {544, 571}, true},
        CrossCase{"slopeDouble", 100, 0.99f, {79, 153}, 0.41f, {176, 150}, true},
        CrossCase{"slopeDoubleTablet", 200, 0.68f, {401, 208}, 0.09f, {201, 208}, false},
        CrossCase{"slopeSecondLineFused", 200, 0.08f, {492, 306}, 0.63f, {481, 526}, false},
        CrossCase{"fused", 100, 0.18f, {116, 85}, 0.27f, {219, 213}, false},
        CrossCase{"fusedSecondLine", 100, 0.94f, {110, 154}, 0.86f, {146, 98}, false},
        CrossCase{"fusedSecondLineTablet", 200, 0.99f, {629, 613}, 0.62f, {448, 529}, false},
        CrossCase{"strictLineDouble", 100, 0.86f, {153, 257}, 0.47f, {63, 343}, true},
        CrossCase{"allButSlope", 100, 0.98f, {52, 342}, 0.33f, {85, 258}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrossingGeometry, EachProductIsRoundedBeforeItsSum)
{
    // Through (3, 1) and (6, 2) the slope rounds to 0.333333343 (one third plus 1e-8).
    // Its product with 3 rounds to exactly 1, so the intercept 1 - 1 is 0; a fused
    // multiply-add would keep the 3e-8 and give -2.98e-8.
    const float third = B::getCoeficienteAngularWithX1_andY1_andX2_andY2(3, 1, 6, 2);
    EXPECT_EQ(third, 1.0f / 3.0f);
    EXPECT_EQ(B::getCoeficienteLinearWithX1_andY1_andX2_andY2(3, 1, 6, 2), 0.0f);
    // The lines y = x/3 - 1 and y = 0 meet at x = 1 / 0.333333343, which rounds to 3;
    // 3 times the slope rounds to 1 before the intercept is added: y is 0, not 2.98e-8.
    EXPECT_EQ(B::getXWithA1_andB1_andA2_andB2(third, -1, 0, 0), 3.0f);
    EXPECT_EQ(B::getYWithA1_andB1_andA2_andB2(third, -1, 0, 0), 0.0f);
}

TEST(CrossingGeometry, EndsOfARisingStick)
{
    // Above a fraction of 0.5 the left end lies lower on screen than the right end.
    const Point left = B::getPointLeft_andCenter_andRaio(0.75f, {200, 150}, 100);
    const Point right = B::getPointRight_andCenter_andRaio(0.75f, {200, 150}, 100);
    EXPECT_NEAR(left.x, 129.29, 0.01);
    EXPECT_NEAR(left.y, 220.71, 0.01);
    EXPECT_NEAR(right.x, 270.71, 0.01);
    EXPECT_NEAR(right.y, 79.29, 0.01);
}

TEST(CrossingGeometry, SecondEndsAreTheStickTurnedFurther)
{
    const Point left2 = B::getPointLeft2_andCenter_andRaio(0.05f, {200, 150}, 100);
    const Point left = B::getPointLeft_andCenter_andRaio(0.25f, {200, 150}, 100);
    EXPECT_NEAR(left2.x, left.x, 1e-4);
    EXPECT_NEAR(left2.y, left.y, 1e-4);
    const Point right2 = B::getPointRight2_andCenter_andRaio(0.05f, {200, 150}, 100);
    const Point right = B::getPointRight_andCenter_andRaio(0.25f, {200, 150}, 100);
    EXPECT_NEAR(right2.x, right.x, 1e-4);
    EXPECT_NEAR(right2.y, right.y, 1e-4);
}

TEST(CrossingGeometry, LinesAndParallelTest)
{
    EXPECT_EQ(B::getCoeficienteAngularWithX1_andY1_andX2_andY2(0, 1, 2, 5), 2.0f);
    EXPECT_EQ(B::getCoeficienteLinearWithX1_andY1_andX2_andY2(0, 1, 2, 5), 1.0f);
    EXPECT_FALSE(B::isConcorrentesWithA1_andA2(2.0f, 2.0f));
    EXPECT_TRUE(B::isConcorrentesWithA1_andA2(2.0f, 2.0000002f));
    // A difference that is not a number is not zero.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(B::isConcorrentesWithA1_andA2(inf, inf));
    EXPECT_EQ(B::getXWithA1_andB1_andA2_andB2(1, 0, -1, 4), 2.0f);
    EXPECT_EQ(B::getYWithA1_andB1_andA2_andB2(1, 0, -1, 4), 2.0f);
}

} // namespace
