#include "rules/game/StickBoard.h"
#include "rules_support.h"

#include <gtest/gtest.h>

namespace {

// A phone board whose first three sticks are placed by hand: stick 2 lies across
// stick 1, stick 3 lies apart. The rest are dealt far to the right and bottom.
class Pick : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUpBoard(board, true, 2000, 2000);
        ScriptedRandom random;
        // x - 50, y - 50, k, colour for each stick.
        random.script = {150, 100, 25, 0, // tag 1 at (200,150), fraction 0.25, black
            150, 100, 75, 1,              // tag 2 at (200,150), fraction 0.75, red
            500, 500, 50, 2};             // tag 3 at (550,550), level, blue
        // The others are spread along a diagonal far away, each one apart.
        for (uint32_t i = 0; i < 68; ++i)
            random.script.insert(random.script.end(), {800 + i * 15, 1200 + i * 9, 0, 4});
        board.setRandomSource(random);
        board.criarNovaPartida();
        board.setDelegate(&delegate);
        board.setCanPlay(true);
    }

    void pickAllAbove(int32_t tag)
    {
        for (int32_t t = 71; t > tag; --t)
            board.btnTouched(t);
    }

    StickBoard board;
    RecordingDelegate delegate;
};

TEST_F(Pick, NothingHappensWhileNotPlayable)
{
    board.setCanPlay(false);
    board.btnTouched(71);
    board.btnTouched(1);
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(board.arrayBotoes().size(), 71u);
}

TEST_F(Pick, TopmostStickIsTakenAndListsKeepTheirEntries)
{
    board.btnTouched(71);
    ASSERT_EQ(delegate.calls, std::vector<std::string>{"pick"});
    EXPECT_EQ(delegate.lastColour, 4);
    ASSERT_EQ(board.arrayBotoes().size(), 70u);
    EXPECT_EQ(board.arrayBotoes().back().tag, 70);
    EXPECT_EQ(board.arrayRotation().size(), 71u);
    EXPECT_EQ(board.arrayPontuacao().size(), 71u);
    EXPECT_EQ(board.stickWithTag(71), nullptr);
}

TEST_F(Pick, HeldStickMissesUntilTheStickAboveIsTaken)
{
    board.btnTouched(1);
    ASSERT_EQ(delegate.calls, std::vector<std::string>{"miss"});
    EXPECT_EQ(delegate.lastTag, 1);
    EXPECT_EQ(delegate.lastRotation, 0.25f);
    EXPECT_EQ(delegate.lastColour, 0);
    EXPECT_EQ(delegate.lastCenter, (Point{200, 150}));
    EXPECT_EQ(board.arrayBotoes().size(), 71u);

    // Stick 2 lies above and across; sticks below never hold one down.
    board.btnTouched(2);
    EXPECT_EQ(delegate.calls.back(), "pick");
    EXPECT_EQ(delegate.lastColour, 1);
    board.btnTouched(1);
    EXPECT_EQ(delegate.calls.back(), "pick");
    EXPECT_EQ(delegate.lastColour, 0);
}

TEST_F(Pick, LastStickIsReportedBeforeTheEmptyBoard)
{
    pickAllAbove(3);
    board.btnTouched(3);
    board.btnTouched(2);
    delegate.calls.clear();
    board.btnTouched(1);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"pick", "end"}));
    EXPECT_EQ(delegate.lastColour, 0);
    EXPECT_TRUE(board.arrayBotoes().empty());
}

TEST_F(Pick, UnknownOrTakenTagIsIgnored)
{
    board.btnTouched(71);
    delegate.calls.clear();
    board.btnTouched(71);
    board.btnTouched(0);
    board.btnTouched(500);
    EXPECT_TRUE(delegate.calls.empty());
}

// Every stick has a fraction and a colour of its own, so a value read from the
// wrong place shows: earlier picks move a stick's place in the list of sticks on
// the board, never its place in the fraction and colour lists.
TEST(PickDistinctSticks, FractionAndColourComeFromTheTouchedSticksTagAfterEarlierPicks)
{
    struct Case {
        std::vector<int32_t> takenFirst;
        int32_t touched;
        const char* call;
        int32_t colour;
        float fraction;
    };
    const Case cases[] = {
        {{}, 38, "miss", 2, 0.37f},
        {{1, 2, 3}, 38, "miss", 2, 0.37f},
        {{2, 10, 20, 30}, 40, "miss", 4, 0.39f},
        {{1, 2, 3}, 68, "pick", 2, 0.67f},
        {{1, 2, 3, 68}, 38, "pick", 2, 0.37f},
        {{4, 5, 6, 70, 71}, 69, "pick", 3, 0.68f},
        {{1, 3, 7, 11, 13, 17, 19, 23, 29, 31}, 36, "miss", 0, 0.35f},
    };
    for (const Case& c : cases) {
        StickBoard board;
        setUpDistinctSticks(board);
        board.criarNovaPartida();
        RecordingDelegate delegate;
        board.setDelegate(&delegate);
        board.setCanPlay(true);
        for (int32_t tag : c.takenFirst)
            board.btnTouched(tag);
        ASSERT_EQ(delegate.calls, std::vector<std::string>(c.takenFirst.size(), "pick")) << c.touched;

        const Point center = board.stickWithTag(c.touched)->center;
        delegate.calls.clear();
        board.btnTouched(c.touched);
        ASSERT_EQ(delegate.calls, std::vector<std::string>{c.call}) << c.touched;
        EXPECT_EQ(delegate.lastColour, c.colour) << c.touched;
        EXPECT_EQ(delegate.lastCenter, center) << c.touched;
        if (std::string(c.call) == "miss") {
            EXPECT_EQ(delegate.lastTag, c.touched);
            EXPECT_EQ(delegate.lastRotation, c.fraction) << c.touched;
        }
    }
}

TEST(PickReentry, NewBoardDealtInsideTheEmptyBoardCallbackIsSafe)
{
    StickBoard board;
    setUpBoard(board, true, 320, 400);
    struct Refill : RecordingDelegate {
        StickBoard* board = nullptr;
        void pegaVaretas_endGame(StickBoard* f, StickBoard* s) override
        {
            RecordingDelegate::pegaVaretas_endGame(f, s);
            board->resetarPartidaAtual();
            board->criarNovaPartida();
        }
    } refill;
    refill.board = &board;
    board.setDelegate(&refill);
    board.setCanPlay(true);
    board.criarNovaPartida();
    // Always taking the topmost stick clears the board.
    for (int t = 71; t >= 1; --t)
        board.btnTouched(t);
    ASSERT_FALSE(refill.calls.empty());
    EXPECT_EQ(refill.calls.back(), "end");
    ASSERT_EQ(board.arrayBotoes().size(), 71u);
    EXPECT_EQ(board.arrayBotoes().front().tag, 1);
}

} // namespace
