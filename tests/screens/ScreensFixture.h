#pragma once
// A window with the main menu on it, made from the game's storyboard, with instant
// animations, as the game shows it at start.
#include "app/MainStoryboard.h"
#include "platform/clients/GameCenter.h"
#include "platform/system/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "support/AnalyticsHits.h"
#include "support/InstantAnimations.h"

#include <QApplication>
#include <QDesktopServices>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

// Receives the web addresses the game hands to the desktop, so no browser opens.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~UrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Device::setIdiom(platform::Idiom::Tablet);
        // The player has turned the Game Center sign-in down for this run, so its
        // view does not cover the menu; the screens work the same signed in or not.
        platform::GameCenterLocalPlayer::localPlayer().cancelSignIn();
        resetAnalytics();
    }
    void TearDown() override;

    // Shows the main menu in a window of the idiom's size.
    platform::ViewController* startGame(platform::Idiom idiom = platform::Idiom::Tablet)
    {
        platform::Device::setIdiom(idiom);
        window = std::make_unique<platform::Window>();
        window->resize(platform::Device::screenSize());
        platform::ViewController* menu = mainStoryboard().instantiateInitialViewController();
        window->setRootViewController(menu);
        window->show();
        QApplication::processEvents();
        return menu;
    }
    platform::ViewController* top() const { return window->topViewController(); }

    // The menu in a window that is the running application's, active, for the
    // cards laid on the whole window (rating, a push's alert).
    void startApplication();
    // The rating request comes up over the menu, as at a launch.
    void showRatingPrompt();
    // A push reaches the game while it is active: its alert comes up over the menu.
    void showPushAlert();

    // A match started from the menu in a window of `size`, as a player starts one:
    // Play, then Start. Null when the game screen did not come up.
    KVGameViewController* openGame(platform::Idiom idiom, QSize size)
    {
        platform::Device::setIdiom(idiom);
        window = std::make_unique<platform::Window>();
        window->resize(size);
        auto* menu = qobject_cast<KVMainViewController*>(mainStoryboard().instantiateInitialViewController());
        window->setRootViewController(menu);
        window->show();
        settle();
        menu->btnPlay()->click();
        settle();
        auto* game = qobject_cast<KVGameViewController*>(top());
        if (game) {
            game->btnStart()->click();
            settle();
        }
        return game;
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    const InstantAnimations instant;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::Application> runningApp;
};
