#pragma once
#include "rules/game/KVPegaVaretasViewDelegate.h"
#include "rules/game/StickBoard.h"

#include <deque>
#include <string>
#include <vector>

// A random source that hands out given numbers first, then counts up from zero.
struct ScriptedRandom {
    std::deque<uint32_t> script;
    uint32_t next = 0;
    uint32_t operator()()
    {
        if (!script.empty()) {
            const uint32_t value = script.front();
            script.pop_front();
            return value;
        }
        return next++;
    }
};

// One stick of a scripted deal: its centre in field points, its fraction k / 100
// and its colour index.
struct ScriptedStick {
    uint32_t x, y, k, colour;
};

// The draws that deal these sticks, in tag order, on a board whose centre range
// starts at q (a quarter of the stick length).
inline std::deque<uint32_t> dealScript(const std::vector<ScriptedStick>& sticks, uint32_t q)
{
    std::deque<uint32_t> script;
    for (const ScriptedStick& s : sticks)
        script.insert(script.end(), {s.x - q, s.y - q, s.k, s.colour});
    return script;
}

// A phone deal for a 2000 x 2000 field in which no two sticks share a fraction and
// no two neighbours in tag order share a colour: stick t has the fraction (t - 1) / 100
// and the colour (t - 1) mod 5. Each stick lies alone in a cell of a grid, except
// sticks 66 to 70, which lie across sticks 36 to 40 (black to yellow) and hold them.
inline std::vector<ScriptedStick> distinctSticks()
{
    constexpr uint32_t kCell = 220; // more than a phone stick's length: cells never touch
    std::vector<ScriptedStick> sticks;
    uint32_t cell = 0;
    for (uint32_t tag = 1; tag <= 71; ++tag) {
        ScriptedStick s{0, 0, tag - 1, (tag - 1) % 5};
        if (tag >= 66 && tag <= 70) {
            s.x = sticks[tag - 31].x;
            s.y = sticks[tag - 31].y;
        } else {
            s.x = 110 + (cell % 8) * kCell;
            s.y = 110 + (cell / 8) * kCell;
            ++cell;
        }
        sticks.push_back(s);
    }
    return sticks;
}

inline void setUpBoard(StickBoard& board, bool phone, double width, double height)
{
    board.setIdiomSource([phone] { return phone; });
    board.setFrameSource([width, height] { return Rect{0, 0, width, height}; });
}

// A phone board on a 2000 x 2000 field whose next deal is distinctSticks().
inline void setUpDistinctSticks(StickBoard& board)
{
    setUpBoard(board, true, 2000, 2000);
    board.setRandomSource(ScriptedRandom{dealScript(distinctSticks(), 50)});
}

// Writes down the field's callbacks in the order they came.
struct RecordingDelegate : KVPegaVaretasViewDelegate {
    std::vector<std::string> calls;
    int32_t lastColour = -1;
    Point lastCenter;
    float lastRotation = -1;
    int32_t lastTag = 0;

    void pegaVaretas_missedStick_andRotation_gotta_center(
        StickBoard*, const Stick& stick, float rotation, int32_t gotta, Point center) override
    {
        calls.push_back("miss");
        lastTag = stick.tag;
        lastRotation = rotation;
        lastColour = gotta;
        lastCenter = center;
    }
    void pegaVaretas_gotta_center(StickBoard*, int32_t gotta, Point center) override
    {
        calls.push_back("pick");
        lastColour = gotta;
        lastCenter = center;
    }
    void pegaVaretas_endGame(StickBoard* field, StickBoard* same) override
    {
        calls.push_back(field == same ? "end" : "end-mismatch");
    }
};
