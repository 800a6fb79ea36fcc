/*
 * Drives the match rules against a fake screen that writes down every call it gets, and checks the
 * clock, the score, the sounds, the floating labels and the analytics events in the order they
 * happen. A fixture deals a known board through a scripted random source, so the tags and colours
 * are fixed. Tests then start a match, call onTimer through tick, touch sticks by tag, and compare
 * the screen's log and text fields. The end of a match waits on the fade's completion, which the
 * fake screen holds until finishFade runs it.
 */
#include "rules/game/MatchRules.h"
#include "rules/game/MatchScreen.h"
#include "rules_support.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The screen as the match sees it: everything it is asked is written down.
struct RecordingScreen : MatchScreen {
    // Every call lands here in order as a short string such as "label red -10", so tests compare
    // whole sequences and any change in call order shows.
    QStringList log;
    // Starts as "?" rather than "-", so the "-" checked at the start of a test can only come from
    // the match writing it.
    QString time = QStringLiteral("?");
    QString score = QStringLiteral("?");
    // The completion is kept instead of run, so tests can check what the match does while the
    // field is still fading.
    std::function<void()> pendingFade;

    void setTimeText(const QString& text) override { time = text; }
    void setScoreText(const QString& text) override { score = text; }
    void hideStartPanel() override { log << "hidePanel"; }
    Point fieldCenter() const override { return {384, 500}; }
    void fadeOutField(std::function<void()> completion) override
    {
        log << "fade";
        pendingFade = std::move(completion);
    }
    void setFieldOpaque() override { log << "opaque"; }
    void showFloatingLabel(Point, const QString& text, FloatingKind kind) override
    {
        // The third kind is the time bonus, which the cleared board test expects to see as "label
        // green +45".
        const char* k = kind == FloatingKind::Gain ? "gold" : kind == FloatingKind::Loss ? "red" : "green";
        log << QStringLiteral("label %1 %2").arg(QLatin1String(k), text);
    }
    void shakeStickWithRotation(const Stick& stick, float) override
    {
        log << QStringLiteral("shake %1").arg(stick.tag);
    }
    void playStart() override { log << "playStart"; }
    void playVaretas() override { log << "playVaretas"; }
    void playErro() override { log << "playErro"; }
    void playFim() override { log << "playFim"; }
    void ga_trackEventWith_action(const QString& c, const QString& a) override
    {
        log << QStringLiteral("event %1/%2").arg(c, a);
    }
    void ga_trackEventWith_action_label_value(
        const QString& c, const QString& a, const QString& l, std::optional<qint64> v) override
    {
        // A missing value is written as "none", so "event Game/End Game//0" means an empty label
        // and a value of 0.
        log << QStringLiteral("event %1/%2/%3/%4").arg(c, a, l, v ? QString::number(*v) : QStringLiteral("none"));
    }
    void newClassicoWithScore(int32_t s) override { log << QStringLiteral("record %1").arg(s); }
    void presentViewControllerWithIdentifier(const QString& id) override
    {
        log << QStringLiteral("present %1").arg(id);
    }

    // Runs the fade's completion as the animation would when it ends.
    void finishFade()
    {
        // The completion is taken out and the member is set to empty before calling it. A second
        // finishFade then does nothing, and a completion that starts a new fade keeps that new
        // one.
        auto done = std::move(pendingFade);
        pendingFade = nullptr;
        if (done)
            done();
    }
};

class Match : public ::testing::Test {
protected:
    // The members are declared as board, screen, rules, so board and screen are already built when
    // rules is given them here.
    Match()
        : rules(board, screen)
    {
        setUpBoard(board, true, 2000, 2000);
        // Stick 1 lies under stick 2 (both black); stick 3 on its own; the rest apart.
        ScriptedRandom random;
        // Four values per stick. The first three sticks get colours 0, 0 and 2.
        random.script = {150, 100, 25, 0, 150, 100, 75, 0, 500, 500, 50, 2};
        // 3 hand-placed sticks plus these 68 make the 71 sticks the tests expect on the board.
        for (uint32_t i = 0; i < 68; ++i)
            random.script.insert(random.script.end(), {800 + i * 15, 1200 + i * 9, 0, 4});
        board.setRandomSource(random);
        board.setDelegate(&rules);
        rules.zerarContadores();
    }

    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rules.onTimer();
    }

    StickBoard board;
    RecordingScreen screen;
    MatchRules rules;
};

TEST_F(Match, ClockShowsDashUntilTheFirstTickOrPick)
{
    EXPECT_EQ(screen.time, "-");
    EXPECT_EQ(screen.score, "-");
    EXPECT_TRUE(rules.GAMEOVER());
    // Before iniciarPartida ticks count nothing, so the clock stays at its full 120.
    tick(3); // not started: nothing counts
    EXPECT_EQ(screen.time, "-");
    EXPECT_EQ(rules.TEMPO_RESTANTE(), 120);

    rules.iniciarPartida();
    EXPECT_EQ(screen.log, (QStringList{"hidePanel", "playStart", "event Game/Start Game"}));
    EXPECT_FALSE(rules.GAMEOVER());
    EXPECT_TRUE(board.canPlay());
    EXPECT_EQ(board.arrayBotoes().size(), 71u);
    EXPECT_EQ(screen.time, "-");
    tick();
    EXPECT_EQ(screen.time, "119");
    EXPECT_EQ(screen.score, "0");

    rules.iniciarPartida();
    EXPECT_EQ(screen.time, "-");
    // The colour list is indexed by tag minus one, so index 70 is the colour of tag 71, the
    // topmost stick and always free.
    const int32_t colour = board.arrayPontuacao()[70];
    board.btnTouched(71);
    // After a restart the clock shows "-" until the first pick, which writes the full 120 before
    // any tick has run.
    EXPECT_EQ(screen.time, "120");
    EXPECT_EQ(screen.score, QString::number(rules.arrayPontos()[static_cast<size_t>(colour)]));
}

TEST_F(Match, PickAndMissFollowTheColourTables)
{
    rules.iniciarPartida();
    screen.log.clear();
    board.btnTouched(1); // held by stick 2: black costs 10 s
    EXPECT_EQ(screen.log, (QStringList{"shake 1", "label red -10", "playErro"}));
    EXPECT_EQ(rules.TEMPO_RESTANTE(), 110);
    EXPECT_EQ(screen.time, "110");

    screen.log.clear();
    board.btnTouched(2); // black: 100 points
    EXPECT_EQ(screen.log, (QStringList{"playVaretas", "label gold +100"}));
    EXPECT_EQ(rules.SCORE(), 100);
    EXPECT_EQ(screen.score, "100");

    // The second argument is a colour index: 4 is yellow (10 points or 1 second) and 1 is red (70
    // points). The last argument chooses a gain or a loss. mid(2) skips the two entries left in
    // the log by the earlier pick.
    rules.showNotification_value_favor({0, 0}, 4, false);
    rules.showNotification_value_favor({0, 0}, 4, true);
    rules.showNotification_value_favor({0, 0}, 1, true);
    EXPECT_EQ(screen.log.mid(2), (QStringList{"label red -1", "label gold +10", "label gold +70"}));
}

TEST_F(Match, MissEndsTheMatchThroughItsPenaltyAndTheClockNeverGoesBelowZero)
{
    rules.iniciarPartida();
    // 120 - 116 = 4 seconds left.
    tick(116);
    EXPECT_EQ(rules.TEMPO_RESTANTE(), 4);
    screen.log.clear();
    board.btnTouched(1); // 10 s penalty with 4 left
    EXPECT_EQ(screen.time, "0");
    EXPECT_EQ(rules.TEMPO_RESTANTE(), 0);
    // The whole end sequence runs inside the miss, before its error sound. The event's value 0 is
    // the score.
    EXPECT_EQ(
        screen.log, (QStringList{"shake 1", "label red -10", "playFim", "event Game/End Game//0", "fade", "playErro"}));
    EXPECT_FALSE(board.canPlay());
    EXPECT_TRUE(rules.GAMEOVER());

    // While the field fades nothing counts and the end runs once.
    screen.log.clear();
    // Once the match is over, ticks and touches add nothing to the log until the fade completes.
    tick(2);
    board.btnTouched(71);
    EXPECT_EQ(screen.log, QStringList{});
    screen.finishFade();
    EXPECT_EQ(screen.log, (QStringList{"opaque", "record 0", "present KVEndViewController"}));
    EXPECT_TRUE(board.arrayBotoes().empty());
}

TEST_F(Match, MissLeavingOneSecondWaitsForTheTick)
{
    rules.iniciarPartida();
    // 120 - 109 = 11. The miss leaves 1 second, more than zero, so the match goes on until the
    // next tick brings the clock to 0.
    tick(109); // 11 left
    board.btnTouched(1);
    EXPECT_EQ(rules.TEMPO_RESTANTE(), 1);
    EXPECT_TRUE(board.canPlay());
    tick();
    EXPECT_EQ(screen.time, "0");
    EXPECT_FALSE(board.canPlay());
    EXPECT_EQ(screen.log.count("fade"), 1);
}

TEST_F(Match, MissWhileNotPlayableOnlySoundsTheError)
{
    rules.iniciarPartida();
    screen.log.clear();
    Stick stick;
    stick.tag = 1;
    // This first call, colour 0 while still playable, costs 10 s. The 110 checked at the end
    // therefore shows that the second call took nothing.
    rules.pegaVaretas_missedStick_andRotation_gotta_center(&board, stick, 0.25f, 0, {0, 0});
    board.setCanPlay(false);
    screen.log.clear();
    rules.pegaVaretas_missedStick_andRotation_gotta_center(&board, stick, 0.25f, 0, {0, 0});
    EXPECT_EQ(screen.log, QStringList{"playErro"});
    EXPECT_EQ(rules.TEMPO_RESTANTE(), 110);
}

TEST_F(Match, ClearedBoardAddsTimeAndDealsAgain)
{
    rules.iniciarPartida();
    tick(5);
    for (int round = 1; round <= 2; ++round) {
        screen.log.clear();
        // Take every stick from the top down; 2 lies above 1, so 1 comes free.
        for (int t = 71; t >= 1; --t)
            board.btnTouched(t);
        EXPECT_EQ(board.arrayBotoes().size(), 71u);
        EXPECT_TRUE(board.canPlay());
        // The last stick's points come before the new board's +45.
        ASSERT_GE(screen.log.size(), 4);
        // The last four entries are the final stick's sound and points, then the bonus label, then
        // the event carrying the round and the score.
        EXPECT_EQ(screen.log.at(screen.log.size() - 4), "playVaretas");
        EXPECT_TRUE(screen.log.at(screen.log.size() - 3).startsWith("label gold +"));
        EXPECT_EQ(screen.log.last(), QStringLiteral("event Game/Got More Time/%1x/%2").arg(round).arg(rules.SCORE()));
        EXPECT_EQ(screen.log.at(screen.log.size() - 2), "label green +45");
        EXPECT_EQ(rules.MORE_TIME(), round);
    }
    // 5 ticks leave 115, and two cleared boards add 45 each: 115 + 90 = 205.
    EXPECT_EQ(rules.TEMPO_RESTANTE(), 115 + 90);
    // The time label shows the last 45 seconds only from the next tick on.
    EXPECT_EQ(screen.time, "160");
    tick();
    EXPECT_EQ(screen.time, "204");

    rules.iniciarPartida();
    EXPECT_EQ(rules.MORE_TIME(), 0);
}

// Each colour's points and seconds, each read from a stick of that colour on a
// board where no two neighbouring sticks share a colour.
TEST(MatchColours, EveryColourScoresItsPointsAndCostsItsSeconds)
{
    StickBoard board;
    RecordingScreen screen;
    MatchRules rules(board, screen);
    setUpDistinctSticks(board);
    board.setDelegate(&rules);
    rules.zerarContadores();
    rules.iniciarPartida();

    struct Case {
        const char* colour;
        int32_t freeTag, heldTag;
        int32_t points, seconds;
    };
    // For each colour the seconds lost are a tenth of the points won.
    const Case cases[] = {
        {"black", 1, 36, 100, 10},
        {"red", 2, 37, 70, 7},
        {"blue", 3, 38, 50, 5},
        {"green", 4, 39, 30, 3},
        {"yellow", 5, 40, 10, 1},
    };
    for (const Case& c : cases) {
        const int32_t score = rules.SCORE();
        screen.log.clear();
        board.btnTouched(c.freeTag);
        EXPECT_EQ(rules.SCORE() - score, c.points) << c.colour;
        EXPECT_EQ(screen.log, (QStringList{"playVaretas", QStringLiteral("label gold +%1").arg(c.points)})) << c.colour;

        const int32_t time = rules.TEMPO_RESTANTE();
        screen.log.clear();
        board.btnTouched(c.heldTag);
        EXPECT_EQ(time - rules.TEMPO_RESTANTE(), c.seconds) << c.colour;
        EXPECT_EQ(screen.log,
            (QStringList{
                QStringLiteral("shake %1").arg(c.heldTag), QStringLiteral("label red -%1").arg(c.seconds), "playErro"}))
            << c.colour;
    }
    // 100 + 70 + 50 + 30 + 10 = 260 points. The clock is 120 minus 10 + 7 + 5 + 3 + 1 = 26
    // seconds, which gives 94.
    EXPECT_EQ(screen.score, "260");
    EXPECT_EQ(screen.time, "94");
}

} // namespace
