// Compiled once so the url catcher gets its meta-object.
#include "ScreensFixture.h"

#include "platform/clients/CloudBackend.h"
#include "platform/clients/RatingPrompt.h"

// Clears the sound player that showPushAlert installs. That call always comes after
// startApplication, so a player set there always goes with a runningApp.
void ScreensTest::TearDown()
{
    if (runningApp)
        platform::CloudBackend::setSoundPlayer({});
    runningApp.reset();
    // Puts the idiom back to the tablet one that SetUp uses, since startGame and openGame change
    // it for each test.
    platform::Device::setIdiom(platform::Idiom::Tablet);
}

void ScreensTest::startApplication()
{
    startGame();
    // The application is made after startGame because setWindow needs the window that startGame
    // has just created.
    runningApp = std::make_unique<platform::Application>();
    runningApp->setWindow(window.get());
    runningApp->becomeActive();
}

void ScreensTest::showRatingPrompt()
{
    startApplication();
    auto& rating = platform::RatingPrompt::sharedInstance();
    // Debug mode is on only while the launch is reported and its events run, and it is switched
    // off afterwards.
    rating.setDebug(true);
    rating.appLaunched(true);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    rating.setDebug(false);
}

void ScreensTest::showPushAlert()
{
    startApplication();
    // This player ignores every sound name, so handlePush plays nothing here. TearDown clears it
    // again.
    platform::CloudBackend::setSoundPlayer([](const QString&) {});
    platform::CloudBackend::shared().handlePush(
        {{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("Come back!")}}}});
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}
