#pragma once
#include "rules/game/Stick.h"

#include <cstdint>

class StickBoard;

// Who hears what happens on the stick field: a miss, a pick and the empty board,
// in that vocabulary. The game screen is the one listener.
class KVPegaVaretasViewDelegate {
public:
    virtual ~KVPegaVaretasViewDelegate() = default;

    // A stick above holds the touched one down; the touched stick stays.
    virtual void pegaVaretas_missedStick_andRotation_gotta_center(
        StickBoard* field, const Stick& stick, float rotation, int32_t gotta, Point center)
        = 0;
    // The stick has been taken off the board.
    virtual void pegaVaretas_gotta_center(StickBoard* field, int32_t gotta, Point center) = 0;
    // The board is empty; the field passes itself twice.
    virtual void pegaVaretas_endGame(StickBoard* field, StickBoard* sameField) = 0;
};
