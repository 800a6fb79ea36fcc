/*
 * Builds the game's screen registry once. It maps each identifier to a factory that creates a new
 * screen per request and sets the initial screen.
 */
#include "app/MainStoryboard.h"

#include "platform/ui/ServiceLook.h"
#include "platform/ui/Storyboard.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVEndViewController.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "screens/KVRankingViewController.h"
#include "views/CellRanking.h"
#include "views/FocusRing.h"
#include "views/Style.h"

platform::Storyboard& mainStoryboard()
{
    // The lambda runs once, on the first call. Setting the service look and installing the focus
    // ring happen here as side effects, so they take effect only once the storyboard is first
    // used.
    static platform::Storyboard storyboard = [] {
        platform::Storyboard s;
        s.registerScreen(QStringLiteral("KVMainViewController"), [] { return new KVMainViewController; });
        s.registerScreen(QStringLiteral("KVGameViewController"), [] { return new KVGameViewController; });
        s.registerScreen(QStringLiteral("KVPauseViewController"), [] { return new KVPauseViewController; });
        s.registerScreen(QStringLiteral("KVEndViewController"), [] { return new KVEndViewController; });
        s.registerScreen(QStringLiteral("KVRankingViewController"), [] { return new KVRankingViewController; });
        s.registerScreen(QStringLiteral("KVAboutViewController"), [] { return new KVAboutViewController; });
        // The identifier must match one registered above, or no first screen can be made.
        s.setInitialIdentifier(QStringLiteral("KVMainViewController"));
        // The services' own screens open from these screens and look like them.
        platform::setServiceLook(
            {Style::applyServiceStyle, Style::wood(), CellRanking::scoreText, CellRanking::dateText});
        // Tab shows where the keyboard is, in the game's gold.
        FocusRing::install();
        return s;
    }();
    return storyboard;
}
