#pragma once
// The game screen in a real window, over a stand-in for the menu, with stand-ins
// for the pause and end screens it opens.
#include "platform/system/Device.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "screens/KVGameViewController.h"

// The pause and end screens, and the menu, as far as the game screen sees them.
class StandInScreen : public platform::ViewController { };

// Shows a stand-in menu in `window` (at `size`, for the tablet) and presents the
// game screen over it; `menu` receives the menu.
inline KVGameViewController* presentGameScreen(
    platform::Storyboard& storyboard, platform::Window& window, QSize size, platform::ViewController** menu = nullptr)
{
    platform::Device::setIdiom(platform::Idiom::Tablet);
    storyboard.registerScreen("KVGameViewController", [] { return new KVGameViewController; });
    storyboard.registerScreen("KVPauseViewController", [] { return new StandInScreen; });
    storyboard.registerScreen("KVEndViewController", [] { return new StandInScreen; });
    window.resize(size);
    auto* root = new StandInScreen;
    root->setStoryboard(&storyboard);
    window.setRootViewController(root);
    window.show();
    auto* game = static_cast<KVGameViewController*>(
        storyboard.instantiateViewControllerWithIdentifier("KVGameViewController"));
    root->presentViewController(game, false);
    if (menu)
        *menu = root;
    return game;
}
