// A game whose window is minimised or hidden is in the background, where a phone
// suspends it: the match clock and the match's animations stand still, nothing
// pauses the match, and it all runs on when the window is back. A window merely
// behind another has only stopped being active and runs on.
#include "ScreensFixture.h"

#include "views/KVGlowLabel.h"
#include "views/KVPegaVaretasView.h"

#include <QAnimationGroup>
#include <QTest>

#include <functional>

namespace {

class Background : public ScreensTest {
protected:
    void TearDown() override
    {
        window.reset();
        ScreensTest::TearDown();
    }

    // A match running in the default window, its clock moved by the timer itself,
    // with a pick's label rising on the table.
    QAnimationGroup* startMatchWithALabel()
    {
        game = openGame(platform::Idiom::Tablet, QSize(768, 720));
        if (!game)
            return nullptr;
        KVGameViewController::setTimerMovesClock(true);
        KVPegaVaretasView* field = game->pegaVaretasGame();
        const Stick top = field->arrayBotoes().back();
        QTest::mouseClick(
            field->viewport(), Qt::LeftButton, {}, field->mapFromScene(QPointF(top.center.x, top.center.y)));
        for (QGraphicsItem* item : field->tableItems()) {
            if (auto* label = qobject_cast<KVGlowLabel*>(item->toGraphicsObject()))
                return label->findChild<QAnimationGroup*>();
        }
        return nullptr;
    }

    KVGameViewController* game = nullptr;
};

struct Away {
    const char* name;
    std::function<void(QWidget*)> leave;
    std::function<void(QWidget*)> comeBack;
};

TEST_F(Background, AMinimisedOrHiddenWindowHoldsTheMatchWithoutPausingIt)
{
    const Away aways[] = {
        {"minimised", [](QWidget* w) { w->showMinimized(); }, [](QWidget* w) { w->showNormal(); }},
        {"hidden", [](QWidget* w) { w->hide(); }, [](QWidget* w) { w->show(); }},
    };
    for (const Away& away : aways) {
        SCOPED_TRACE(away.name);
        QPointer<QAnimationGroup> rise = startMatchWithALabel();
        ASSERT_NE(rise, nullptr);
        ASSERT_EQ(rise->state(), QAbstractAnimation::Running);

        away.leave(window.get());
        settle();
        EXPECT_FALSE(game->timer()->isActive());
        ASSERT_FALSE(rise.isNull());
        EXPECT_EQ(rise->state(), QAbstractAnimation::Paused);
        const int seconds = game->TEMPO_RESTANTE();
        const int risen = rise->currentTime();
        // Longer than a tick of the clock: none comes, and the label stays where it was.
        QTest::qWait(1300);
        EXPECT_EQ(game->TEMPO_RESTANTE(), seconds);
        EXPECT_EQ(rise->currentTime(), risen);
        // Nothing paused the match: no pause screen, and the sticks still play.
        EXPECT_EQ(game->presentedViewController(), nullptr);
        EXPECT_TRUE(game->pegaVaretasGame()->canPlay());

        away.comeBack(window.get());
        settle();
        EXPECT_TRUE(game->timer()->isActive());
        // The tick that fell due while away comes at once, and only that one.
        EXPECT_GE(game->TEMPO_RESTANTE(), seconds - 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return game->TEMPO_RESTANTE() < seconds - 1; }, 3000))
            << "the clock does not tick again";
        if (!rise.isNull()) {
            EXPECT_NE(rise->state(), QAbstractAnimation::Paused);
            EXPECT_GT(rise->currentTime(), risen);
        }
        KVGameViewController::setTimerMovesClock(false);
        window.reset();
    }
}

// Behind another window the game is only inactive: the clock and the label go on.
TEST_F(Background, AWindowBehindAnotherKeepsTicking)
{
    QPointer<QAnimationGroup> rise = startMatchWithALabel();
    ASSERT_NE(rise, nullptr);
    QWidget other;
    other.resize(400, 300);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(window->isActiveWindow());
    const int seconds = game->TEMPO_RESTANTE();
    EXPECT_TRUE(game->timer()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return game->TEMPO_RESTANTE() < seconds; }, 3000))
        << "the clock stopped behind another window";
    if (!rise.isNull()) {
        EXPECT_EQ(rise->state(), QAbstractAnimation::Running);
    }
    KVGameViewController::setTimerMovesClock(false);
}

} // namespace
