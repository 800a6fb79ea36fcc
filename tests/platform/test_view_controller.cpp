#include "platform/ViewController.h"
#include "platform/Window.h"
#include "support/InstantAnimations.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RecordingScreen : public ViewController {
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
    Window window;
    window.resize(320, 568);
    auto* root = new RecordingScreen("menu", &log);
    window.setRootViewController(root);
    auto* game = new RecordingScreen("game", &log);
    bool completed = false;
    root->presentViewController(game, true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(window.topViewController(), game);
    EXPECT_EQ(game->presentingViewController(), root);
    EXPECT_EQ(game->geometry(), window.rect());

    game->dismissViewControllerAnimated(true);
    EXPECT_EQ(window.topViewController(), root);
    EXPECT_EQ(log,
        (QStringList{
            "menu:load", "menu:will", "menu:did", "game:load", "game:will", "game:did", "menu:will", "menu:did"}));
}

// At launch the window shows first: the first screen's work on appearing waits
// for the window's first frame, and runs once.
TEST(ViewController, TheFirstScreenAppearsAfterTheWindowsFirstFrame)
{
    QStringList log;
    Window window;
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
