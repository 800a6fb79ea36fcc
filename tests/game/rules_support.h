#pragma once
#include "game/rules/KVPegaVaretasBoard.h"
#include "game/rules/KVPegaVaretasViewDelegate.h"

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

inline void setUpBoard(KVPegaVaretasBoard& board, bool phone, double width, double height)
{
    board.setIdiomSource([phone] { return phone; });
    board.setFrameSource([width, height] { return KVRect{0, 0, width, height}; });
}

// Writes down the field's callbacks in the order they came.
struct RecordingDelegate : KVPegaVaretasViewDelegate {
    std::vector<std::string> calls;
    int32_t lastColour = -1;
    KVPoint lastCenter;
    float lastRotation = -1;
    int32_t lastTag = 0;

    void pegaVaretas_missedStick_andRotation_gotta_center(KVPegaVaretasBoard*, const KVStick& stick, float rotation,
                                                          int32_t gotta, KVPoint center) override
    {
        calls.push_back("miss");
        lastTag = stick.tag;
        lastRotation = rotation;
        lastColour = gotta;
        lastCenter = center;
    }
    void pegaVaretas_gotta_center(KVPegaVaretasBoard*, int32_t gotta, KVPoint center) override
    {
        calls.push_back("pick");
        lastColour = gotta;
        lastCenter = center;
    }
    void pegaVaretas_endGame(KVPegaVaretasBoard* field, KVPegaVaretasBoard* same) override
    {
        calls.push_back(field == same ? "end" : "end-mismatch");
    }
};
