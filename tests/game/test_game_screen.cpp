#include "mouse_support.h"
#include "platform/clients/AdNetwork.h"
#include "platform/system/Device.h"
#include "platform/ui/AnimationLengths.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "rules/records/Classico.h"
#include "rules/records/KVCoreDataManager.h"
#include "screen_support.h"
#include "screens/KVGameViewController.h"
#include "services/KVBannerView.h"
#include "services/KVSoundManager.h"
#include "support/AnalyticsHits.h"
#include "support/InstantAnimations.h"
#include "support/MatchClock.h"
#include "views/KVFrameView.h"
#include "views/KVGlowLabel.h"
#include "views/KVPegaVaretasView.h"
#include "views/StickItem.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The points of a stick taken, by colour.
constexpr std::array<int32_t, 5> kPoints{100, 70, 50, 30, 10};

// How often the sound manager has played the effect since `before` (its pool counter goes round 0..4).
int playsSince(KVSoundManager::Pool pool, int before)
{
    const int now = KVSoundManager::shared().playCounter(pool);
    return (now - before + KVSoundManager::kPlayersPerPool) % KVSoundManager::kPlayersPerPool;
}

class GameScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAnalytics();
        game = presentGameScreen(storyboard, window, QSize(768, 1024), &menu);
    }

    // Opens the pause screen, sets a flag as its buttons would, and closes it.
    void pauseAndReturn(void (KVGameViewController::*flag)(bool))
    {
        game->btnPauseTouched();
        platform::ViewController* pause = game->presentedViewController();
        ASSERT_NE(pause, nullptr);
        if (flag)
            (game->*flag)(true);
        pause->dismissViewControllerAnimated(false);
        QCoreApplication::processEvents();
    }

    // Runs a match out and leaves the pause screen with `flag` before the field has
    // faded out; answers the record made of it.
    ClassicoPtr leaveDuringTheEndFade(void (KVGameViewController::*flag)(bool))
    {
        // A fade far too long to end by itself while the test runs.
        platform::animationLengths().fade = 60000;
        game->btnStartTouched();
        for (int i = 0; i < 120; ++i)
            game->onTimer();
        const ClassicoPtr before = KVCoreDataManager::shared().currentClassico();
        pauseAndReturn(flag);
        const ClassicoPtr record = KVCoreDataManager::shared().currentClassico();
        EXPECT_TRUE(record);
        EXPECT_NE(record, before);
        return record;
    }

    // Takes the topmost stick, which always comes away, and answers it.
    Stick clickTopmostStick()
    {
        KVPegaVaretasView* field = game->pegaVaretasGame();
        const Stick top = field->arrayBotoes().back();
        mouseClick(field->viewport(), field->mapFromScene(QPointF(top.center.x, top.center.y)));
        return top;
    }

    int banners() const { return game->bannerView()->bannerView()->requestCount(); }

    const InstantAnimations instant;
    platform::Storyboard storyboard;
    platform::Window window;
    platform::ViewController* menu = nullptr;
    KVGameViewController* game = nullptr;
};

TEST_F(GameScreen, LoadsWaitingForTheStartButton)
{
    EXPECT_EQ(game->labelScore()->text(), "-");
    EXPECT_EQ(game->labelTime()->text(), "-");
    EXPECT_EQ(game->lblScore()->text(), "Score");
    EXPECT_EQ(game->lblTime()->text(), "Time");
    EXPECT_EQ(game->btnStart()->text(), "Start");
    EXPECT_EQ(game->lblTouchToStart()->text(), "Touch to start the game");
    EXPECT_TRUE(game->frameStart()->isVisible());
    EXPECT_TRUE(game->GAMEOVER());
    EXPECT_FALSE(game->pegaVaretasGame()->canPlay());
    EXPECT_TRUE(game->pegaVaretasGame()->arrayBotoes().empty());
    ASSERT_NE(game->timer(), nullptr);
    EXPECT_TRUE(game->timer()->isActive());
    EXPECT_EQ(game->timer()->interval(), 1000);
    // The field reports to the screen's match rules, which tell the screen.
    EXPECT_NE(dynamic_cast<MatchRules*>(game->pegaVaretasGame()->delegate()), nullptr);
    EXPECT_NE(game->bannerView(), nullptr);
}

// The start panel over the table: black at 0.6, framed by 2 points of dark gray
// (a third of white), its corners rounded by 10 points and cut off outside.
TEST_F(GameScreen, TheStartPanelIsDarkSeeThroughAndFramedWithRoundCorners)
{
    QWidget* panel = game->frameStart();
    ASSERT_GE(panel->width(), 40);
    ASSERT_GE(panel->height(), 40);
    QImage image(panel->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The panel alone, without what it holds.
    panel->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QColor see(0, 0, 0, 153), frame(85, 85, 85, 255), none(0, 0, 0, 0);
    const int middle = panel->height() / 2;
    const struct {
        const char* where;
        QPoint at;
        QColor expected;
    } cases[] = {
        {"the middle", QPoint(panel->width() / 2, middle), see},
        {"the frame's outer edge", QPoint(0, middle), frame},
        {"the frame's inner edge", QPoint(1, middle), frame},
        {"just inside the frame", QPoint(2, middle), see},
        {"the right frame", QPoint(panel->width() - 1, middle), frame},
        {"outside the rounded corner", QPoint(1, 1), none},
        {"inside the rounded corner", QPoint(5, 5), see},
    };
    for (const auto& c : cases) {
        const QColor got = image.pixelColor(c.at);
        const int off = std::max({std::abs(got.red() - c.expected.red()), std::abs(got.green() - c.expected.green()),
            std::abs(got.blue() - c.expected.blue()), std::abs(got.alpha() - c.expected.alpha())});
        EXPECT_LE(off, 3) << c.where << ": " << got.name(QColor::HexArgb).toStdString();
    }
    // Where the frame curves, the corner is mostly cut away.
    EXPECT_LT(image.pixelColor(2, 2).alpha(), 64);
}

TEST_F(GameScreen, StartButtonDealsAndClicksReachTheSticks)
{
    game->btnStart()->click();
    KVPegaVaretasView* field = game->pegaVaretasGame();
    EXPECT_FALSE(game->frameStart()->isVisible());
    EXPECT_TRUE(field->canPlay());
    ASSERT_EQ(field->arrayBotoes().size(), 71u);
    // The field's size on the tablet screen decides the range of centres.
    EXPECT_EQ(field->limitesParaVaretas().width, field->width() - 200.0);

    const int32_t colour = field->arrayBotoes().back().colour;
    clickTopmostStick();
    EXPECT_EQ(field->arrayBotoes().size(), 70u);
    EXPECT_EQ(game->SCORE(), (std::array<int, 5>{100, 70, 50, 30, 10}[static_cast<size_t>(colour)]));
    EXPECT_EQ(game->labelScore()->text(), QString::number(game->SCORE()));
    EXPECT_EQ(game->labelTime()->text(), "120");
    // The gold label rises over the field.
    int labels = 0;
    for (QGraphicsItem* item : field->tableItems())
        labels += dynamic_cast<KVGlowLabel*>(static_cast<QGraphicsObject*>(item)) != nullptr;
    EXPECT_EQ(labels, 1);

    game->onTimer();
    EXPECT_EQ(game->labelTime()->text(), "119");

    // In play the screen's timer is what moves the clock.
    KVGameViewController::setTimerMovesClock(true);
    game->timer()->setInterval(0);
    QCoreApplication::processEvents();
    EXPECT_LT(game->TEMPO_RESTANTE(), 119);
}

TEST_F(GameScreen, PauseBeforeTheFirstStartLeavesTheMatchUnstarted)
{
    pauseAndReturn(&KVGameViewController::setRETURN_TO_CONTINUE);
    EXPECT_FALSE(game->RETURN_TO_CONTINUE());
    EXPECT_FALSE(game->pegaVaretasGame()->canPlay());
    EXPECT_TRUE(game->frameStart()->isVisible());
    EXPECT_EQ(game->labelTime()->text(), "-");

    // Restart from the pause screen starts a match.
    pauseAndReturn(&KVGameViewController::setRETURN_TO_REFRESH);
    EXPECT_FALSE(game->RETURN_TO_REFRESH());
    EXPECT_TRUE(game->pegaVaretasGame()->canPlay());
    EXPECT_FALSE(game->GAMEOVER());
    EXPECT_FALSE(game->frameStart()->isVisible());
    EXPECT_EQ(game->pegaVaretasGame()->arrayBotoes().size(), 71u);
}

TEST_F(GameScreen, ReturnFlagsAreActedOnOnce)
{
    game->btnStartTouched();
    clickTopmostStick();
    game->onTimer();
    ASSERT_EQ(game->pegaVaretasGame()->arrayBotoes().size(), 70u);

    // A resume keeps the board, score and time.
    pauseAndReturn(&KVGameViewController::setRETURN_TO_CONTINUE);
    EXPECT_TRUE(game->pegaVaretasGame()->canPlay());
    EXPECT_EQ(game->pegaVaretasGame()->arrayBotoes().size(), 70u);
    EXPECT_EQ(game->TEMPO_RESTANTE(), 119);

    // A pause with no flag set on return changes nothing more: the field stays paused.
    pauseAndReturn(nullptr);
    EXPECT_FALSE(game->pegaVaretasGame()->canPlay());
    EXPECT_EQ(game->pegaVaretasGame()->arrayBotoes().size(), 70u);

    pauseAndReturn(&KVGameViewController::setRETURN_TO_REFRESH);
    EXPECT_EQ(game->pegaVaretasGame()->arrayBotoes().size(), 71u);
    EXPECT_EQ(game->SCORE(), 0);
    clickTopmostStick();
    pauseAndReturn(&KVGameViewController::setRETURN_TO_CONTINUE);
    EXPECT_EQ(game->pegaVaretasGame()->arrayBotoes().size(), 70u);

    // The menu return stops the clock and closes the game screen.
    QPointer<KVGameViewController> guard(game);
    QTimer* timer = game->timer();
    pauseAndReturn(&KVGameViewController::setRETURN_TO_MENU);
    EXPECT_FALSE(timer->isActive());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(window.topViewController(), menu);
}

TEST_F(GameScreen, RunningOutOfTimeRecordsAndOpensTheEndScreen)
{
    game->btnStartTouched();
    for (int i = 0; i < 120; ++i)
        game->onTimer();
    EXPECT_EQ(game->labelTime()->text(), "0");
    EXPECT_FALSE(game->pegaVaretasGame()->canPlay());
    EXPECT_EQ(game->presentedViewController(), nullptr); // still fading
    QCoreApplication::processEvents();
    ASSERT_NE(game->presentedViewController(), nullptr);
    EXPECT_TRUE(game->pegaVaretasGame()->arrayBotoes().empty());
    EXPECT_TRUE(game->pegaVaretasGame()->tableItems().isEmpty());
    EXPECT_EQ(game->pegaVaretasGame()->alpha(), 1.0);
    // The match's record is in the store for the end screen.
    const ClassicoPtr& record = KVCoreDataManager::shared().currentClassico();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->cRecorde(), 0);

    // The end screen's Restart starts the next match.
    platform::ViewController* end = game->presentedViewController();
    game->setRETURN_TO_REFRESH(true);
    end->dismissViewControllerAnimated(false);
    EXPECT_TRUE(game->pegaVaretasGame()->canPlay());
    EXPECT_EQ(game->TEMPO_RESTANTE(), 120);
}

TEST_F(GameScreen, EndScreenAskedForUnderThePauseScreenComesOnResume)
{
    game->btnStartTouched();
    for (int i = 0; i < 120; ++i)
        game->onTimer();
    // The pause button still works while the field fades out.
    game->btnPauseTouched();
    platform::ViewController* pause = game->presentedViewController();
    ASSERT_NE(pause, nullptr);
    QCoreApplication::processEvents(); // the fade completes under the pause screen
    EXPECT_EQ(game->presentedViewController(), pause);
    EXPECT_TRUE(game->pegaVaretasGame()->arrayBotoes().empty());

    game->setRETURN_TO_CONTINUE(true);
    pause->dismissViewControllerAnimated(false);
    platform::ViewController* end = game->presentedViewController();
    ASSERT_NE(end, nullptr);
    EXPECT_NE(end, pause);
    EXPECT_FALSE(game->pegaVaretasGame()->canPlay());
}

TEST_F(GameScreen, FloatingLabelsRiseAndFadeByKind)
{
    struct Case {
        platform::Idiom idiom;
        int kind; // 0 gain, 1 loss, 2 extra time
        int32_t colour;
        QString text;
        QColor textColor;
        int duration;
        qreal rise;
    };
    const Case cases[] = {
        {platform::Idiom::Tablet, 0, 0, "+100", QColor(255, 203, 49), 2000, 150},
        {platform::Idiom::Tablet, 1, 4, "-1", QColor(210, 0, 0), 2000, 150},
        {platform::Idiom::Phone, 1, 0, "-10", QColor(210, 0, 0), 2000, 100},
        {platform::Idiom::Phone, 0, 4, "+10", QColor(255, 203, 49), 2000, 100},
        {platform::Idiom::Tablet, 2, 0, "+45", QColor(0, 255, 0), 3000, 150},
    };
    KVPegaVaretasView* field = game->pegaVaretasGame();
    for (const Case& c : cases) {
        platform::Device::setIdiom(c.idiom);
        field->resetarPartidaAtual();
        const QPointF at(200, 300);
        if (c.kind == 2)
            game->showMoreTime(at);
        else
            game->showNotification_value_favor(at, c.colour, c.kind == 0);
        ASSERT_EQ(field->tableItems().size(), 1);
        auto* label = static_cast<KVGlowLabel*>(static_cast<QGraphicsObject*>(field->tableItems().first()));
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->textColor(), c.textColor);
        EXPECT_EQ(label->pos(), at);
        const auto animations = label->findChildren<QPropertyAnimation*>();
        ASSERT_EQ(animations.size(), 2);
        for (QPropertyAnimation* a : animations) {
            EXPECT_EQ(a->duration(), c.duration);
            EXPECT_EQ(a->easingCurve().type(), QEasingCurve::Linear);
            if (a->propertyName() == "pos")
                EXPECT_EQ(a->endValue().toPointF(), at - QPointF(0, c.rise));
            else
                EXPECT_EQ(a->endValue().toReal(), 0.0);
        }
    }
    platform::Device::setIdiom(platform::Idiom::Tablet);
    EXPECT_EQ(game->MORE_TIME(), 1);
}

// Restart or Menu chosen on the pause screen while the field fades out at the end:
// the finished match's end screen comes first; its Restart then starts the next
// match, or, for the player who chose Menu, takes the game back to the menu.
TEST_F(GameScreen, RestartOrMenuDuringTheEndFadeShowsTheFinishedMatchBeforeTheNext)
{
    for (auto flag : {&KVGameViewController::setRETURN_TO_REFRESH, &KVGameViewController::setRETURN_TO_MENU}) {
        SCOPED_TRACE(flag == &KVGameViewController::setRETURN_TO_MENU ? "menu" : "restart");
        ASSERT_TRUE(leaveDuringTheEndFade(flag));
        // The end screen of the finished match is up; no new match has begun under it.
        platform::ViewController* end = game->presentedViewController();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(window.topViewController(), end);
        EXPECT_TRUE(game->GAMEOVER());
        EXPECT_FALSE(game->pegaVaretasGame()->canPlay());
        EXPECT_TRUE(game->pegaVaretasGame()->arrayBotoes().empty());
        EXPECT_EQ(game->pegaVaretasGame()->alpha(), 1.0);
        EXPECT_TRUE(game->timer()->isActive());

        game->setRETURN_TO_REFRESH(true);
        end->dismissViewControllerAnimated(false);
        QCoreApplication::processEvents();
        if (flag == &KVGameViewController::setRETURN_TO_MENU) {
            EXPECT_EQ(window.topViewController(), menu);
            EXPECT_FALSE(game->timer()->isActive());
            // The next case begins with a fresh game.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            game = static_cast<KVGameViewController*>(
                storyboard.instantiateViewControllerWithIdentifier("KVGameViewController"));
            menu->presentViewController(game, false);
            continue;
        }
        // Its Restart starts the next match, which no late fade takes away.
        EXPECT_EQ(window.topViewController(), game);
        EXPECT_TRUE(game->pegaVaretasGame()->canPlay());
        EXPECT_EQ(game->pegaVaretasGame()->arrayBotoes().size(), 71u);
        EXPECT_EQ(game->TEMPO_RESTANTE(), 120);
    }
}

// Picks make a score; when the clock runs out that score, not another, becomes
// the record and the value of the end event.
TEST_F(GameScreen, AMatchWithPicksEndsWithItsScoreRecordedAndSent)
{
    game->btnStartTouched();
    int32_t expected = 0;
    for (int pick = 0; pick < 3; ++pick)
        expected += kPoints[static_cast<size_t>(clickTopmostStick().colour)];
    ASSERT_GT(expected, 0);
    EXPECT_EQ(game->SCORE(), expected);
    ASSERT_TRUE(runClockOut(*game));
    QCoreApplication::processEvents();
    ASSERT_NE(game->presentedViewController(), nullptr);

    const ClassicoPtr& record = KVCoreDataManager::shared().currentClassico();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->cRecorde(), expected);
    EXPECT_EQ(game->labelScore()->text(), QString::number(expected));
    EXPECT_EQ(analyticsHits().filter("End Game"), QStringList{QStringLiteral("event Game/End Game//%1").arg(expected)});
}

// What the screen itself says and plays: a screen view and a new banner on every
// appearance, a click and an event for Pause, and nothing of its own for Start.
TEST_F(GameScreen, ItsOwnWordsSoundsAndBanners)
{
    EXPECT_EQ(analyticsHits(), QStringList{"screen Game Screen"});
    EXPECT_EQ(banners(), 1);

    // A screen laid over the game and closed again with one of the return flags set.
    // Each step holds the screen itself, not the fixture's `this` passed through the
    // outer lambda (which the sanitizer build of GCC 12 reads from the wrong place).
    auto backWith = [screen = game](void (KVGameViewController::*flag)(bool)) {
        return [screen, flag] {
            screen->presentViewController(new StandInScreen, false);
            if (flag)
                (screen->*flag)(true);
            screen->presentedViewController()->dismissViewControllerAnimated(false);
            QCoreApplication::processEvents();
        };
    };
    const struct {
        const char* step;
        std::function<void()> act;
        int clicks;
        int starts;
        QStringList hits;
        int newBanners;
    } steps[] = {
        {"start button", [this] { game->btnStart()->click(); }, 0, 1, {"event Game/Start Game/"}, 0},
        {"pause button", [this] { game->btnPause()->click(); }, 1, 0, {"event Game Menu/Pause/"}, 0},
        {"back from the pause screen",
            [this] { game->presentedViewController()->dismissViewControllerAnimated(false); }, 0, 0,
            {"screen Game Screen"}, 1},
        {"back with no flag", backWith(nullptr), 0, 0, {"screen Game Screen"}, 1},
        {"back to continue", backWith(&KVGameViewController::setRETURN_TO_CONTINUE), 1, 0, {"screen Game Screen"}, 1},
        {"back to a new match", backWith(&KVGameViewController::setRETURN_TO_REFRESH), 0, 1,
            {"screen Game Screen", "event Game/Start Game/"}, 1},
        {"back to the menu", backWith(&KVGameViewController::setRETURN_TO_MENU), 0, 0, {"screen Game Screen"}, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        resetAnalytics();
        const int clicks = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Menu);
        const int starts = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Start);
        const int bannersBefore = banners();
        s.act();
        EXPECT_EQ(playsSince(KVSoundManager::Pool::Menu, clicks), s.clicks);
        EXPECT_EQ(playsSince(KVSoundManager::Pool::Start, starts), s.starts);
        EXPECT_EQ(analyticsHits(), s.hits);
        EXPECT_EQ(banners() - bannersBefore, s.newBanners);
    }
    EXPECT_EQ(window.topViewController(), menu);
}

// The field fades out linearly over the game's own length; the board is cleared,
// the record made and the end screen opened only once the fade is over.
TEST_F(GameScreen, TheEndFadeIsLinearOverItsLengthAndTheEndScreenFollowsIt)
{
    platform::animationLengths().fade = instant.before().fade;
    KVPegaVaretasView* field = game->pegaVaretasGame();
    game->btnStartTouched();
    ASSERT_TRUE(runClockOut(*game));

    QPropertyAnimation* fade = nullptr;
    for (QPropertyAnimation* a : field->findChildren<QPropertyAnimation*>())
        if (a->propertyName() == "alpha")
            fade = a;
    ASSERT_NE(fade, nullptr);
    fade->pause(); // moved by hand below, never by the wall clock
    EXPECT_EQ(fade->duration(), 600);
    EXPECT_EQ(fade->easingCurve().type(), QEasingCurve::Linear);
    const struct {
        int at;
        qreal alpha;
    } points[] = {{0, 1.0}, {150, 0.75}, {300, 0.5}, {450, 0.25}};
    for (const auto& p : points) {
        fade->setCurrentTime(p.at);
        EXPECT_DOUBLE_EQ(field->alpha(), p.alpha) << p.at << " ms";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(game->presentedViewController(), nullptr);
    EXPECT_FALSE(field->arrayBotoes().empty());

    fade->resume();
    fade->setCurrentTime(fade->duration());
    QCoreApplication::processEvents();
    EXPECT_NE(game->presentedViewController(), nullptr);
    EXPECT_TRUE(field->arrayBotoes().empty());
    EXPECT_EQ(field->alpha(), 1.0);
    EXPECT_TRUE(KVCoreDataManager::shared().currentClassico());
}

// Each floating label lies above every stick, the newest above the older ones.
TEST_F(GameScreen, FloatingLabelsLieAboveTheSticksNewestOnTop)
{
    KVPegaVaretasView* field = game->pegaVaretasGame();
    game->btnStartTouched();
    const Stick first = clickTopmostStick();
    const Stick second = clickTopmostStick();
    ASSERT_NE(first.center.x, second.center.x);

    // The field's items bottom to top: their stacking order, z-values included.
    const QList<QGraphicsItem*> stacked = field->tableItems();
    ASSERT_EQ(stacked.size(), 71);
    for (int i = 0; i < 69; ++i)
        EXPECT_TRUE(qobject_cast<StickItem*>(stacked[i]->toGraphicsObject())) << "item " << i << " is a stick";
    auto* older = qobject_cast<KVGlowLabel*>(stacked[69]->toGraphicsObject());
    auto* newest = qobject_cast<KVGlowLabel*>(stacked[70]->toGraphicsObject());
    ASSERT_TRUE(newest && older) << "the two labels are the two topmost items";
    EXPECT_EQ(newest->pos().x(), second.center.x);
    EXPECT_EQ(older->pos().x(), first.center.x);
}

} // namespace
