/*
 * Lets a pause or end screen set one of the game screen's three return flags; a presenter that is
 * not a game screen is untouched and the answer is false.
 */
#include "screens/GameScreenReturn.h"

#include "screens/KVGameViewController.h"

namespace GameScreenReturn {

bool setFlag(platform::ViewController* presenter, Flag flag)
{
    auto* game = qobject_cast<KVGameViewController*>(presenter);
    if (!game)
        return false;
    switch (flag) {
    case Flag::Menu: game->setRETURN_TO_MENU(true); break;
    case Flag::Refresh: game->setRETURN_TO_REFRESH(true); break;
    case Flag::Continue: game->setRETURN_TO_CONTINUE(true); break;
    }
    return true;
}

} // namespace GameScreenReturn
