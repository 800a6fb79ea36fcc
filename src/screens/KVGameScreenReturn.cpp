/*
 * Sets one of the game screen's three return flags on a presenter that is a game screen; built
 * without game/KVGameViewController.h, every call answers false and changes nothing.
 */
#include "screens/KVGameScreenReturn.h"

#include "platform/ViewController.h"

#if __has_include("game/KVGameViewController.h")
#include "game/KVGameViewController.h"
#define MIRREL_HAS_GAME_SCREEN 1
#endif

namespace KVGameScreenReturn {

// Both parameters are marked maybe_unused because the build without the game screen never reads
// them.
bool setFlag([[maybe_unused]] ViewController* presenter, [[maybe_unused]] Flag flag)
{
#ifdef MIRREL_HAS_GAME_SCREEN
    auto* game = qobject_cast<KVGameViewController*>(presenter);
    if (!game)
        return false;
    switch (flag) {
    case Flag::Menu:
        game->setRETURN_TO_MENU(true);
        break;
    case Flag::Refresh:
        game->setRETURN_TO_REFRESH(true);
        break;
    case Flag::Continue:
        game->setRETURN_TO_CONTINUE(true);
        break;
    }
    return true;
#else
    return false;
#endif
}

} // namespace KVGameScreenReturn
