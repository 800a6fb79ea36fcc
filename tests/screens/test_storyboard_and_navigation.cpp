/*
 * Checks that the storyboard builds each screen by its identifier with the menu as the initial
 * one, and how the screens move between each other. The fixture's startGame() puts the menu up,
 * top() names the screen on top, and each click is followed by a pass of the event loop before
 * top() is read again, except where a presentation is expected to show at once. The last test
 * presents each storyboard screen over a fresh menu for both idioms and measures every visible
 * button and label against the screen's rectangle.
 */
#include "ScreensFixture.h"

#include "platform/clients/GameCenter.h"
#include "screens/KVAboutViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "screens/KVRankingViewController.h"
#include "services/KVBannerView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

namespace {

TEST_F(ScreensTest, StoryboardMakesEveryScreenByItsClassNameWithTheMenuFirst)
{
    platform::Storyboard& storyboard = mainStoryboard();
    // mainStoryboard() must hand back one shared object, since each screen made from it is later
    // checked to point back at that same storyboard.
    EXPECT_EQ(&storyboard, &mainStoryboard());
    // The initial controller is never presented, so the unique_ptr owns it and deletes it when the
    // test ends.
    std::unique_ptr<platform::ViewController> first(storyboard.instantiateInitialViewController());
    EXPECT_NE(qobject_cast<KVMainViewController*>(first.get()), nullptr);

    const struct {
        const char* id;
        const QMetaObject* meta;
    } screens[] = {
        {"KVPauseViewController", &KVPauseViewController::staticMetaObject},
        {"KVRankingViewController", &KVRankingViewController::staticMetaObject},
        {"KVAboutViewController", &KVAboutViewController::staticMetaObject},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.id);
        // These screens are not presented either, so their view has to be loaded by instantiation
        // itself for the checks below to hold.
        std::unique_ptr<platform::ViewController> screen(storyboard.instantiateViewControllerWithIdentifier(s.id));
        ASSERT_NE(screen, nullptr);
        // Comparing class names demands the exact class; a qobject_cast would also let a subclass
        // pass.
        EXPECT_STREQ(screen->metaObject()->className(), s.meta->className());
        EXPECT_TRUE(screen->isViewLoaded());
        EXPECT_EQ(screen->storyboard(), &storyboard);
        // Every screen stands on the wooden table and carries a banner.
        EXPECT_EQ(screen->palette().window().style(), Qt::TexturePattern);
        EXPECT_FALSE(screen->palette().window().texture().isNull());
        EXPECT_NE(screen->findChild<KVBannerView*>(QStringLiteral("bannerView")), nullptr);
    }
}

TEST_F(ScreensTest, MenuOpensRankingAndAboutWithACrossDissolveAndTheirBackButtonsReturn)
{
    auto* menu = qobject_cast<KVMainViewController*>(startGame());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->btnPlay()->text(), QStringLiteral("Play"));
    EXPECT_EQ(menu->btnRanking()->text(), QStringLiteral("Ranking"));
    EXPECT_EQ(menu->btnAbout()->text(), QStringLiteral("About"));

    // top() is read straight after the click with no event pass, so presenting the ranking must
    // take effect inside the click handler.
    menu->btnRanking()->click();
    auto* ranking = qobject_cast<KVRankingViewController*>(top());
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->presentingViewController(), menu);
    EXPECT_EQ(ranking->modalTransitionStyle(), platform::ViewController::TransitionStyle::CrossDissolve);
    EXPECT_EQ(ranking->btnBack()->text(), QStringLiteral("Back to Menu"));
    EXPECT_EQ(ranking->btnGameCenter()->text(), QStringLiteral("Game Center"));
    // The leaderboard opens over the ranking even with nobody signed in; the ranking
    // stays beneath it, out of sight until the leaderboard closes.
    ranking->btnGameCenter()->click();
    // The ranking is hidden only after the event loop runs, so the check waits for one pass.
    QApplication::processEvents();
    EXPECT_TRUE(ranking->isHidden());
    // Its Done button brings the ranking back.
    auto* leaderboard = qobject_cast<platform::GameCenterViewController*>(top());
    ASSERT_NE(leaderboard, nullptr);
    EXPECT_EQ(leaderboard->presentingViewController(), ranking);
    leaderboard->findChild<QPushButton*>(QStringLiteral("doneButton"))->click();
    QApplication::processEvents();
    EXPECT_EQ(top(), ranking);
    EXPECT_TRUE(ranking->isVisible());
    ranking->btnBack()->click();
    QApplication::processEvents();
    EXPECT_EQ(top(), menu);

    menu->btnAbout()->click();
    auto* about = qobject_cast<KVAboutViewController*>(top());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->modalTransitionStyle(), platform::ViewController::TransitionStyle::CrossDissolve);
    about->btnBack()->click();
    QApplication::processEvents();
    EXPECT_EQ(top(), menu);
}

// Every control of every screen lies inside the screen, and no button's caption is cut,
// on the tablet and on the phone.
TEST_F(ScreensTest, EveryScreenFitsTheTabletAndThePhone)
{
    for (platform::Idiom idiom : {platform::Idiom::Tablet, platform::Idiom::Phone}) {
        for (const char* id : {"KVPauseViewController", "KVRankingViewController", "KVAboutViewController"}) {
            SCOPED_TRACE(std::string(id) + (idiom == platform::Idiom::Phone ? " phone" : " tablet"));
            platform::ViewController* menu = startGame(idiom);
            platform::ViewController* screen = mainStoryboard().instantiateViewControllerWithIdentifier(id);
            menu->presentViewController(screen, false);
            QApplication::processEvents();
            // Whatever idiom startGame() was given, a presented screen is sized to the device's
            // screen.
            ASSERT_EQ(screen->size(), platform::Device::screenSize());
            auto* banner = screen->findChild<KVBannerView*>(QStringLiteral("bannerView"));
            ASSERT_NE(banner, nullptr);
            // The banner takes the phone's 320 by 50 or the tablet's 728 by 90.
            EXPECT_EQ(banner->size(), idiom == platform::Idiom::Phone ? QSize(320, 50) : QSize(728, 90));
            // The banner may sit in nested widgets, so its origin is mapped into screen
            // coordinates before the containment check.
            EXPECT_TRUE(screen->rect().contains(QRect(banner->mapTo(screen, QPoint(0, 0)), banner->size())));
            for (QWidget* w : screen->findChildren<QWidget*>()) {
                // Only buttons and labels that would be visible with the screen are measured;
                // hidden ones are skipped.
                if (!w->isVisibleTo(screen) || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
                    continue;
                const QRect r(w->mapTo(screen, QPoint(0, 0)), w->size());
                EXPECT_TRUE(screen->rect().contains(r)) << w->objectName().toStdString();
                // The board's rim takes 12 points on each side.
                if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
                    // A caption that advances 100 pixels needs a button at least 124 wide, 12 for
                    // each side of the rim.
                    EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 24)
                        << b->objectName().toStdString();
                }
            }
        }
    }
}

} // namespace
