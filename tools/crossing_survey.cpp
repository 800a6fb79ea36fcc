// Deals many boards with the game's own deal and checks every pair of sticks
// against an independent computation of the two segments as drawn, in long double.
//
//   build/bench/crossing_survey [boards] [seed]
//
// It reports, for the tablet and the phone:
// - pairs the game answers by the segments (one fraction, or an upright or level
//   stick) whose answer differs from the segments: must be 0;
// - pairs the game answers by the stepwise test whose answer differs from the
//   plain stepwise test on the narrowed ends: must be 0 (nothing else changed);
// - how often the stepwise test alone would have got the first kind wrong, and how
//   many ordinary pairs it answers unlike the segments (crossings within rounding
//   of an end);
// - the touching pairs found and the smallest distance from touching of the others,
//   among the segment pairs, so that the tolerance that names a pair "touching" is
//   seen to decide nothing else.
// Exits with 1 when either must-be-0 figure is not 0.
#include "rules/game/StickBoard.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using B = StickBoard;

constexpr long double kPiL = 3.141592653589793238462643383279502884L;
// Two segments whose crossing lies closer than this to an end are taken as touching.
constexpr long double kTouch = 1e-9L;

struct Exact {
    bool cross;
    long double margin; // how far the crossing lies inside (or outside) the nearer end
};

// c1 + t u1 = c2 + s u2 with |t|, |s| <= r: both segments reach the meeting point.
Exact exactCross(long double r, float f1, Point c1, float f2, Point c2)
{
    if (f1 == f2)
        return {false, 1};
    const long double u1x = sinl(static_cast<long double>(f1) * kPiL);
    const long double u1y = cosl(static_cast<long double>(f1) * kPiL);
    const long double u2x = sinl(static_cast<long double>(f2) * kPiL);
    const long double u2y = cosl(static_cast<long double>(f2) * kPiL);
    const long double dx = static_cast<long double>(c2.x) - static_cast<long double>(c1.x);
    const long double dy = static_cast<long double>(c2.y) - static_cast<long double>(c1.y);
    const long double den = u1x * u2y - u1y * u2x;
    const long double t = (dx * u2y - dy * u2x) / den;
    const long double s = (dx * u1y - dy * u1x) / den;
    const long double margin = std::fmin(r - std::fabs(t), r - std::fabs(s));
    return {margin >= -kTouch, margin};
}

bool plainSteps(float r, float f1, Point c1, float f2, Point c2)
{
    return B::endsCross(B::endsOf(r, f1, c1), B::endsOf(r, f2, c2));
}

struct Tally {
    long boards = 0;
    long pairs = 0;
    long specialPairs = 0;
    long specialWrong = 0;       // game vs segments, special pairs: must be 0
    long ordinaryChanged = 0;    // game vs plain steps, ordinary pairs: must be 0
    long stepsWrongSpecial = 0;  // plain steps vs segments, special pairs
    long boardsStepsMissed = 0;  // boards with a special pair crossing as drawn, not by the steps
    long boardsStepsPhantom = 0; // boards with a special pair held by the steps, apart as drawn
    long ordinaryStepsWrong = 0; // plain steps vs segments, ordinary pairs
    long touching = 0;
    long double closest = 1e30L; // smallest |margin| beyond the touching tolerance
};

void survey(bool phone, double width, double height, long boards, uint32_t seed, Tally& tally)
{
    std::mt19937 engine(seed);
    B board;
    board.setIdiomSource([phone] { return phone; });
    board.setFrameSource([width, height] { return Rect{0, 0, width, height}; });
    board.setRandomSource([&engine] { return static_cast<uint32_t>(engine()); });
    for (long n = 0; n < boards; ++n) {
        board.resetarPartidaAtual();
        board.criarNovaPartida();
        const float r = board.larguraVareta() * 0.5f;
        const auto& sticks = board.arrayBotoes();
        const auto& fractions = board.arrayRotation();
        bool missed = false, phantom = false;
        for (size_t below = 0; below < sticks.size(); ++below) {
            for (size_t above = below + 1; above < sticks.size(); ++above) {
                const Stick& s1 = sticks[above];
                const Stick& s2 = sticks[below];
                const float f1 = fractions[above];
                const float f2 = fractions[below];
                const bool game = board.verificaIntersecsao_and(s1, s2);
                const bool steps = plainSteps(r, f1, s1.center, f2, s2.center);
                const Exact exact = exactCross(r, f1, s1.center, f2, s2.center);
                ++tally.pairs;
                if (B::followsTheSteps(f1, f2)) {
                    tally.ordinaryChanged += game != steps;
                    tally.ordinaryStepsWrong += steps != exact.cross;
                    continue;
                }
                ++tally.specialPairs;
                if (f1 != f2) {
                    const long double distance = std::fabs(exact.margin);
                    if (distance < kTouch)
                        ++tally.touching;
                    else if (distance < tally.closest)
                        tally.closest = distance;
                }
                tally.specialWrong += game != exact.cross;
                tally.stepsWrongSpecial += steps != exact.cross;
                missed = missed || (exact.cross && !steps);
                phantom = phantom || (!exact.cross && steps);
            }
        }
        ++tally.boards;
        tally.boardsStepsMissed += missed;
        tally.boardsStepsPhantom += phantom;
    }
}

void print(const char* idiom, const Tally& t)
{
    std::printf("%s: %ld boards, %ld pairs, %ld answered by the segments\n", idiom, t.boards, t.pairs, t.specialPairs);
    std::printf("  segment pairs unlike exact geometry:        %ld (must be 0)\n", t.specialWrong);
    std::printf("  stepwise pairs changed from the plain steps:  %ld (must be 0)\n", t.ordinaryChanged);
    std::printf("  plain steps on segment pairs, unlike exact:  %ld; boards crossing as drawn but not by "
                "the steps %.1f %%, held by the steps but apart %.1f %%\n",
        t.stepsWrongSpecial, 100.0 * double(t.boardsStepsMissed) / double(t.boards),
        100.0 * double(t.boardsStepsPhantom) / double(t.boards));
    std::printf("  stepwise pairs unlike exact (rounding at an end): %ld\n", t.ordinaryStepsWrong);
    std::printf("  touching pairs %ld; nearest other pair %.3Le pt from touching\n", t.touching, t.closest);
}

} // namespace

int main(int argc, char** argv)
{
    const long boards = argc > 1 ? std::atol(argv[1]) : 2000;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::atol(argv[2])) : 1;
    Tally tablet, phone;
    survey(false, 768, 1024, boards, seed, tablet);
    survey(true, 320, 480, boards, seed + 1, phone);
    print("tablet 768 x 1024", tablet);
    print("phone 320 x 480", phone);
    const bool sound = tablet.specialWrong == 0 && tablet.ordinaryChanged == 0 && phone.specialWrong == 0
        && phone.ordinaryChanged == 0;
    return sound ? 0 : 1;
}
