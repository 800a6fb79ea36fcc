#include "screens/MainStoryboard.h"

#include "platform/Storyboard.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "screens/KVRankingViewController.h"

#if __has_include("game/KVGameViewController.h")
#include "game/KVGameViewController.h"
#define MIRREL_HAS_GAME_SCREEN 1
#endif

Storyboard& mainStoryboard()
{
    static Storyboard storyboard = [] {
        Storyboard s;
        s.registerScreen(QStringLiteral("KVMainViewController"), [] { return new KVMainViewController; });
#ifdef MIRREL_HAS_GAME_SCREEN
        s.registerScreen(QStringLiteral("KVGameViewController"), [] { return new KVGameViewController; });
#endif
        s.registerScreen(QStringLiteral("KVPauseViewController"), [] { return new KVPauseViewController; });
        s.registerScreen(QStringLiteral("KVRankingViewController"), [] { return new KVRankingViewController; });
        s.registerScreen(QStringLiteral("KVAboutViewController"), [] { return new KVAboutViewController; });
        s.setInitialIdentifier(QStringLiteral("KVMainViewController"));
        return s;
    }();
    return storyboard;
}
