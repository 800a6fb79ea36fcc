#pragma once
#include "rules/game/KVStick.h"

#include <cstdint>

class KVPegaVaretasBoard;

// Who hears what happens on the stick field: a miss, a pick and the empty board,
// in that vocabulary. The game screen is the one listener.
class KVPegaVaretasViewDelegate {
public:
    virtual ~KVPegaVaretasViewDelegate() = default;

    // A stick above holds the touched one down; the touched stick stays.
    virtual void pegaVaretas_missedStick_andRotation_gotta_center(KVPegaVaretasBoard* field, const KVStick& stick,
                                                                  float rotation, int32_t gotta, KVPoint center) = 0;
    // The stick has been taken off the board.
    virtual void pegaVaretas_gotta_center(KVPegaVaretasBoard* field, int32_t gotta, KVPoint center) = 0;
    // The board is empty; the field passes itself twice.
    virtual void pegaVaretas_endGame(KVPegaVaretasBoard* field, KVPegaVaretasBoard* sameField) = 0;
};
