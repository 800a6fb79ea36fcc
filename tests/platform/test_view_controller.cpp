#include "platform/system/Device.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/InstantAnimations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RecordingScreen : public platform::ViewController {
public:
    RecordingScreen(QString name, QStringList* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }

protected:
    void viewDidLoad() override { m_log->append(m_name + ":load"); }
    void viewWillAppear(bool) override { m_log->append(m_name + ":will"); }
    void viewDidAppear(bool) override { m_log->append(m_name + ":did"); }

private:
    QString m_name;
    QStringList* m_log;
};

TEST(ViewController, PresentAndDismissRunTheLifecycleOfBothScreens)
{
    const InstantAnimations instant;
    QStringList log;
    platform::Window window;
    window.resize(320, 568);
    auto* root = new RecordingScreen("menu", &log);
    window.setRootViewController(root);
    auto* game = new RecordingScreen("game", &log);
    bool completed = false;
    root->presentViewController(game, true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(window.topViewController(), game);
    EXPECT_EQ(game->presentingViewController(), root);
    EXPECT_EQ(game->geometry(), root->geometry());
    EXPECT_EQ(game->geometry(), window.screenArea());

    game->dismissViewControllerAnimated(true);
    EXPECT_EQ(window.topViewController(), root);
    EXPECT_EQ(log,
        (QStringList{
            "menu:load", "menu:will", "menu:did", "game:load", "game:will", "game:did", "menu:will", "menu:did"}));
}

// A screen that uses Esc for itself (to close or pause) takes the key.
class EscapeScreen : public platform::ViewController {
public:
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            ++escapes;
            event->accept();
            return;
        }
        platform::ViewController::keyPressEvent(event);
    }
};

struct WindowCase {
    QSize window;
    QRect screens; // where every screen lies, for the tablet's 768 x 1024
};

// Every screen lies in the idiom's proportions in the window's middle, at the
// largest factor that fits, in a window of any shape; resizing moves them along.
TEST(Window, ScreensLieCentredInTheIdiomsProportionsAtAnySize)
{
    platform::Device::setIdiom(platform::Idiom::Tablet);
    const WindowCase cases[] = {
        {{768, 1024}, {0, 0, 768, 1024}},
        {{1366, 768}, {395, 0, 576, 768}},
        {{1920, 1080}, {555, 0, 810, 1080}},
        {{640, 480}, {140, 0, 360, 480}},
        {{768, 2000}, {0, 488, 768, 1024}},
        {{1536, 2048}, {0, 0, 1536, 2048}},
    };
    QStringList log;
    platform::Window window;
    auto* root = new RecordingScreen("menu", &log);
    window.setRootViewController(root);
    window.show();
    for (const WindowCase& c : cases) {
        window.resize(c.window);
        QApplication::processEvents();
        EXPECT_EQ(window.screenArea(), c.screens) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(root->geometry(), c.screens);
        EXPECT_DOUBLE_EQ(platform::Device::scale(), double(c.screens.height()) / 1024);
    }
}

// F11 puts the window full screen and back; Esc leaves full screen only when the
// screen on top has no use for the key.
TEST(Window, F11TogglesFullScreenAndAnUnusedEscLeavesIt)
{
    platform::Window window;
    auto* screen = new EscapeScreen;
    screen->setFocusPolicy(Qt::StrongFocus);
    window.setRootViewController(screen);
    window.show();
    screen->setFocus();
    QApplication::processEvents();
    EXPECT_GE(window.maximumWidth(), QWIDGETSIZE_MAX); // the player may size it freely

    QTest::keyClick(screen, Qt::Key_F11);
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
    QTest::keyClick(screen, Qt::Key_F11);
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);

    QTest::keyClick(screen, Qt::Key_F11);
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_EQ(screen->escapes, 1);
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen) << "the screen took its Esc";

    // A screen without a use for Esc lets it through to the window.
    QStringList log;
    auto* plain = new RecordingScreen("plain", &log);
    plain->setFocusPolicy(Qt::StrongFocus);
    screen->presentViewController(plain, false);
    plain->setFocus();
    window.setWindowState(Qt::WindowMaximized | Qt::WindowFullScreen);
    QTest::keyClick(plain, Qt::Key_Escape);
    EXPECT_EQ(screen->escapes, 1);
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized) << "back to the size it had";
}

// At launch the window shows first: the first screen's work on appearing waits
// for the window's first frame, and runs once.
TEST(ViewController, TheFirstScreenAppearsAfterTheWindowsFirstFrame)
{
    QStringList log;
    platform::Window window;
    window.resize(320, 568);
    window.setAppearsAfterFirstFrame(true);
    window.setRootViewController(new RecordingScreen("menu", &log));
    EXPECT_EQ(log, (QStringList{"menu:load", "menu:will"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"menu:load", "menu:will"})) << "nothing shown yet";

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.hasShownFirstFrame(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"menu:load", "menu:will", "menu:did"}));
    window.hide();
    window.show();
    QTest::qWait(50);
    EXPECT_EQ(log.count("menu:did"), 1);
}

} // namespace
