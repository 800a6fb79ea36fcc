#include "game/rules/KVPegaVaretasBoard.h"

#include <gtest/gtest.h>

namespace {

using B = KVPegaVaretasBoard;

struct CrossCase {
    const char* name;
    float r;
    float f1;
    KVPoint c1;
    float f2;
    KVPoint c2;
    bool cross;
};

class Crossing : public ::testing::TestWithParam<CrossCase> {};

TEST_P(Crossing, AnswersAlikeInBothOrders)
{
    const CrossCase c = GetParam();
    EXPECT_EQ(B::sticksCross(c.r, c.f1, c.c1, c.f2, c.c2), c.cross);
    EXPECT_EQ(B::sticksCross(c.r, c.f2, c.c2, c.f1, c.c1), c.cross);
}

INSTANTIATE_TEST_SUITE_P(
    Sticks, Crossing,
    ::testing::Values(
        CrossCase{"sameCentre", 100, 0.25f, {200, 150}, 0.75f, {200, 150}, true},
        CrossCase{"phoneLastCrossing", 100, 0.25f, {100, 100}, 0.75f, {241, 100}, true},
        CrossCase{"phoneFirstApart", 100, 0.25f, {100, 100}, 0.75f, {242, 100}, false},
        CrossCase{"tabletLastCrossing", 200, 0.25f, {100, 100}, 0.75f, {382, 100}, true},
        CrossCase{"tabletFirstApart", 200, 0.25f, {100, 100}, 0.75f, {383, 100}, false},
        CrossCase{"linesMeetBeyondBoth", 100, 0.25f, {100, 100}, 0.75f, {400, 100}, false},
        CrossCase{"parallelApart", 100, 0.25f, {200, 150}, 0.25f, {260, 150}, false},
        CrossCase{"parallelOverEachOther", 100, 0.30f, {200, 150}, 0.30f, {200, 150}, false},
        CrossCase{"steepOverFlat", 100, 0.10f, {200, 200}, 0.45f, {200, 210}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrossingGeometry, EndsOfARisingStick)
{
    // Above a fraction of 0.5 the left end lies lower on screen than the right end.
    const KVPoint left = B::getPointLeft_andCenter_andRaio(0.75f, {200, 150}, 100);
    const KVPoint right = B::getPointRight_andCenter_andRaio(0.75f, {200, 150}, 100);
    EXPECT_NEAR(left.x, 129.29, 0.01);
    EXPECT_NEAR(left.y, 220.71, 0.01);
    EXPECT_NEAR(right.x, 270.71, 0.01);
    EXPECT_NEAR(right.y, 79.29, 0.01);
}

TEST(CrossingGeometry, SecondEndsAreTheStickTurnedFurther)
{
    const KVPoint left2 = B::getPointLeft2_andCenter_andRaio(0.05f, {200, 150}, 100);
    const KVPoint left = B::getPointLeft_andCenter_andRaio(0.25f, {200, 150}, 100);
    EXPECT_NEAR(left2.x, left.x, 1e-4);
    EXPECT_NEAR(left2.y, left.y, 1e-4);
    const KVPoint right2 = B::getPointRight2_andCenter_andRaio(0.05f, {200, 150}, 100);
    const KVPoint right = B::getPointRight_andCenter_andRaio(0.25f, {200, 150}, 100);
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

TEST(CrossingGeometry, UprightStickFarRightCrossesNothing)
{
    // Its two ends round to the same x: the slope is infinite and the crossing is not a number.
    EXPECT_FALSE(B::sticksCross(100, 0.0f, {300, 200}, 0.5f, {300, 200}));
}

} // namespace
