/*
 * Checks that a window's size, place and state, written to the settings file through
 * WindowPlacement, come back when a later Launch reads that file anew. Most tests build one
 * Launch, change its window, let the placement write either through an explicit save or on its own
 * after a move, end that Launch, then build a second on the same path whose restore must return
 * true and put the window back. Each test gets its own temporary folder, so the settings files
 * never mix.
 */
#include "platform/storage/IniUserDefaults.h"
#include "platform/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each launch reads the settings file anew, as the game does at start.
struct Launch {
    // Members are built in declaration order, so settings exists before placement takes it and the
    // window by reference; moving placement above them would hand it unbuilt objects.
    explicit Launch(const QString& settingsPath)
        : settings(settingsPath)
        , placement(window, settings)
    {
        // This size is what a failed restore must leave, as the unreadable-value test checks
        // against 400 x 300.
        window.resize(400, 300); // the game's usual size, before the kept one
    }
    platform::IniUserDefaults settings;
    QWidget window;
    platform::WindowPlacement placement;
};

class WindowPlacementTest : public ::testing::Test {
protected:
    QString settingsPath() const { return m_dir.filePath("UserDefaults.ini"); }
    // Used both to park a window far beyond the desktop and to check it comes back onto it.
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private:
    QTemporaryDir m_dir;
};

TEST_F(WindowPlacementTest, SizePlaceAndStateComeBackAtTheNextLaunch)
{
    struct Case {
        const char* name;
        std::function<void(QWidget&)> leave;
        std::function<void(const QWidget&)> check;
    };
    const QRect placed(60, 40, 500, 380);
    const Case cases[] = {
        {"moved and resized", [&](QWidget& w) { w.setGeometry(placed); },
            [&](const QWidget& w) {
                EXPECT_EQ(w.geometry(), placed);
                EXPECT_FALSE(w.isMaximized());
            }},
        {"maximised", [](QWidget& w) { w.showMaximized(); }, [](const QWidget& w) { EXPECT_TRUE(w.isMaximized()); }},
        {"full screen", [](QWidget& w) { w.showFullScreen(); },
            [](const QWidget& w) { EXPECT_TRUE(w.isFullScreen()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by all cases, so each removes the file the previous case wrote;
        // otherwise the first restore would find a kept place.
        QFile::remove(settingsPath());
        {
            Launch first(settingsPath());
            EXPECT_FALSE(first.placement.restore()); // nothing kept yet
            first.window.show();
            c.leave(first.window);
            QCoreApplication::processEvents();
            // At quit the game writes where the window is.
            first.placement.save();
        }
        Launch second(settingsPath());
        EXPECT_TRUE(second.placement.restore());
        second.window.show();
        QCoreApplication::processEvents();
        c.check(second.window);
    }
}

TEST_F(WindowPlacementTest, AMoveIsKeptOnceTheWindowSettlesWithoutAQuit)
{
    {
        Launch first(settingsPath());
        first.window.show();
        first.window.setGeometry(30, 20, 420, 330);
        // Written a moment later by itself: a game that is killed keeps it too.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // A fresh object per poll sees only what reached the file, not values still held
                // in memory.
                platform::IniUserDefaults reread(settingsPath());
                return reread.valueForKey(platform::WindowPlacement::Key).isValid();
            },
            5000));
    }
    Launch second(settingsPath());
    ASSERT_TRUE(second.placement.restore());
    second.window.show();
    EXPECT_EQ(second.window.geometry(), QRect(30, 20, 420, 330));
}

TEST_F(WindowPlacementTest, AWindowLeftOffTheDesktopComesBackOnIt)
{
    {
        Launch first(settingsPath());
        first.window.show();
        // Where a second screen, since unplugged, used to be.
        first.window.setGeometry(available().right() + 2000, available().bottom() + 1500, 420, 330);
        QCoreApplication::processEvents();
        first.placement.save();
    }
    Launch second(settingsPath());
    ASSERT_TRUE(second.placement.restore());
    second.window.show();
    // The frame rather than the client area is tested, so a window whose title bar alone is
    // visible still counts as on the desktop.
    EXPECT_TRUE(available().intersects(second.window.frameGeometry()))
        << "restored at " << second.window.x() << "," << second.window.y();
}

TEST_F(WindowPlacementTest, AKeptPlaceThatCannotBeReadLeavesTheUsualSize)
{
    {
        platform::IniUserDefaults settings(settingsPath());
        // A value of the right type that holds no geometry, so restore must reject its content
        // rather than its type.
        settings.setValue(platform::WindowPlacement::Key, QStringLiteral("bm90IGEgZ2VvbWV0cnk="));
        ASSERT_TRUE(settings.synchronize());
    }
    Launch launch(settingsPath());
    EXPECT_FALSE(launch.placement.restore());
    EXPECT_EQ(launch.window.size(), QSize(400, 300));
}

} // namespace
