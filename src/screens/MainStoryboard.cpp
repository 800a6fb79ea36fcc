/*
 * Builds, on the first call, the table that maps each screen identifier to a factory making a new
 * screen, and names the main menu as the first screen. The identifiers are the class names, the
 * same strings the screens pass when they present one another.
 */
#include "screens/MainStoryboard.h"

#include "game/KVGameViewController.h"
#include "platform/Storyboard.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVEndViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "screens/KVRankingViewController.h"


Storyboard& mainStoryboard()
{
    // A function-local static is built on first use, and C++ guarantees that initialization runs
    // once, even across threads.
    static Storyboard storyboard = [] {
        Storyboard s;
        s.registerScreen(QStringLiteral("KVMainViewController"), [] { return new KVMainViewController; });
        s.registerScreen(QStringLiteral("KVGameViewController"), [] { return new KVGameViewController; });
        s.registerScreen(QStringLiteral("KVPauseViewController"), [] { return new KVPauseViewController; });
        s.registerScreen(QStringLiteral("KVEndViewController"), [] { return new KVEndViewController; });
        s.registerScreen(QStringLiteral("KVRankingViewController"), [] { return new KVRankingViewController; });
        // Every call to a factory makes a new screen; the table holds no instances.
        s.registerScreen(QStringLiteral("KVAboutViewController"), [] { return new KVAboutViewController; });
        s.setInitialIdentifier(QStringLiteral("KVMainViewController"));
        return s;
    }();
    return storyboard;
}
