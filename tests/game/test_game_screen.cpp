#include "views/KVFrameView.h"
#include "screens/KVGameViewController.h"
#include "views/KVGlowLabel.h"
#include "views/KVPegaVaretasView.h"
#include "views/KVStickItem.h"
#include "mouse_support.h"
#include "platform/Device.h"
#include "platform/Storyboard.h"
#include "platform/Window.h"
#include "rules/records/Classico.h"
#include "rules/records/KVCoreDataManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The pause and end screens as far as the game screen sees them.
class StandInScreen : public ViewController {};

class GameScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewController::setTransitionMilliseconds(0);
        KVGameViewController::setFadeMilliseconds(0);
        Device::setIdiom(Idiom::Tablet);
        storyboard.registerScreen("KVGameViewController", [] { return new KVGameViewController; });
        storyboard.registerScreen("KVPauseViewController", [] { return new StandInScreen; });
        storyboard.registerScreen("KVEndViewController", [] { return new StandInScreen; });
        window.resize(768, 1024);
        menu = new StandInScreen;
        menu->setStoryboard(&storyboard);
        window.setRootViewController(menu);
        window.show();
        game = static_cast<KVGameViewController*>(storyboard.instantiateViewControllerWithIdentifier("KVGameViewController"));
        menu->presentViewController(game, false);
    }

    void TearDown() override { KVGameViewController::setFadeMilliseconds(600); }

    // Opens the pause screen, sets a flag as its buttons would, and closes it.
    void pauseAndReturn(void (KVGameViewController::*flag)(bool))
    {
        game->btnPauseTouched();
        ViewController* pause = game->presentedViewController();
        ASSERT_NE(pause, nullptr);
        if (flag)
            (game->*flag)(true);
        pause->dismissViewControllerAnimated(false);
        QCoreApplication::processEvents();
    }

    void clickTopmostStick()
    {
        KVPegaVaretasView* field = game->pegaVaretasGame();
        const KVStick top = field->arrayBotoes().back();
        mouseClick(field->viewport(), field->mapFromScene(QPointF(top.center.x, top.center.y)));
    }

    Storyboard storyboard;
    Window window;
    ViewController* menu = nullptr;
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
    EXPECT_EQ(game->pegaVaretasGame()->delegate(), game);
    EXPECT_NE(game->bannerView(), nullptr);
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
    EXPECT_EQ(game->presentedViewController(), nullptr);  // still fading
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
    ViewController* end = game->presentedViewController();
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
    ViewController* pause = game->presentedViewController();
    ASSERT_NE(pause, nullptr);
    QCoreApplication::processEvents();  // the fade completes under the pause screen
    EXPECT_EQ(game->presentedViewController(), pause);
    EXPECT_TRUE(game->pegaVaretasGame()->arrayBotoes().empty());

    game->setRETURN_TO_CONTINUE(true);
    pause->dismissViewControllerAnimated(false);
    ViewController* end = game->presentedViewController();
    ASSERT_NE(end, nullptr);
    EXPECT_NE(end, pause);
    EXPECT_FALSE(game->pegaVaretasGame()->canPlay());
}

TEST_F(GameScreen, LeavingForTheMenuDuringTheEndFadeKeepsTheRecord)
{
    KVGameViewController::setFadeMilliseconds(600);
    game->btnStartTouched();
    for (int i = 0; i < 120; ++i)
        game->onTimer();
    const ClassicoPtr before = KVCoreDataManager::shared().currentClassico();
    // Pause and Menu before the field has faded out.
    pauseAndReturn(&KVGameViewController::setRETURN_TO_MENU);
    const ClassicoPtr& record = KVCoreDataManager::shared().currentClassico();
    ASSERT_TRUE(record);
    EXPECT_NE(record, before);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Back on the menu, with no end screen left over it.
    EXPECT_EQ(window.topViewController(), menu);
    EXPECT_EQ(menu->presentedViewController(), nullptr);
}

TEST_F(GameScreen, FloatingLabelsRiseAndFadeByKind)
{
    struct Case {
        Idiom idiom;
        int kind;  // 0 gain, 1 loss, 2 extra time
        int32_t colour;
        QString text;
        QColor textColor;
        int duration;
        qreal rise;
    };
    const Case cases[] = {
        {Idiom::Tablet, 0, 0, "+100", QColor(255, 203, 49), 2000, 150},
        {Idiom::Tablet, 1, 4, "-1", QColor(210, 0, 0), 2000, 150},
        {Idiom::Phone, 1, 0, "-10", QColor(210, 0, 0), 2000, 100},
        {Idiom::Phone, 0, 4, "+10", QColor(255, 203, 49), 2000, 100},
        {Idiom::Tablet, 2, 0, "+45", QColor(0, 255, 0), 3000, 150},
    };
    KVPegaVaretasView* field = game->pegaVaretasGame();
    for (const Case& c : cases) {
        Device::setIdiom(c.idiom);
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
    Device::setIdiom(Idiom::Tablet);
    EXPECT_EQ(game->MORE_TIME(), 1);
}

} // namespace
