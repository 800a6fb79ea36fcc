// A name the player is typing on the end screen when the game goes away is kept as
// Return would keep it: on the new record, in the store file and in the settings.
#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "platform/ui/AnimationLengths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "rules/records/Classico.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVEndViewController.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "support/FreshGameState.h"
#include "support/MatchClock.h"
#include "views/KVTextFieldRound.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int32_t kScore = 4321;

// The game as it runs, in a process of its own: a new record on the end screen,
// a name half typed, then the way out that MIRREL_QUIT_HOW names.
TEST(QuitChild, DISABLED_TypeANameThenLeave)
{
    qputenv("MIRREL_DATA_DIR", qgetenv("MIRREL_QUIT_TEST_DIR"));
    FreshGameState::reopenEverything();
    const QString how = qEnvironmentVariable("MIRREL_QUIT_HOW");
    platform::animationLengths() = platform::AnimationLengths::instant();

    platform::Application application;
    application.setDelegate(&AppDelegate::shared());
    platform::Window window;
    window.resize(768, 1024);
    application.setWindow(&window);
    auto* root = new platform::ViewController;
    window.setRootViewController(root);
    window.show();
    QApplication::setActiveWindow(&window);

    KVCoreDataManager& store = KVCoreDataManager::shared();
    store.loadAllRecordes();
    store.newClassicoWithScore(kScore);
    root->presentViewController(mainStoryboard().instantiateViewControllerWithIdentifier("KVEndViewController"), false);
    QApplication::processEvents();
    auto* end = qobject_cast<KVEndViewController*>(window.topViewController());
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(end->textName()->hasFocus());
    QTest::keyClicks(end->textName(), "Quitter");

    QTimer::singleShot(0, &window, [&window, how] {
        if (how == QLatin1String("close"))
            window.close();
        else
            QApplication::quit();
    });
    QApplication::exec();
}

// The game as it runs: a match whose clock runs out as the player pauses, its fade
// ending under the pause screen, then the window closed.
TEST(QuitChild, DISABLED_EndAMatchUnderThePauseScreenThenClose)
{
    qputenv("MIRREL_DATA_DIR", qgetenv("MIRREL_QUIT_TEST_DIR"));
    FreshGameState::reopenEverything();
    platform::animationLengths() = platform::AnimationLengths::instant();
    KVGameViewController::setTimerMovesClock(false);

    platform::Application application;
    application.setDelegate(&AppDelegate::shared());
    platform::Window window;
    window.resize(768, 1024);
    application.setWindow(&window);
    auto* menu = qobject_cast<KVMainViewController*>(mainStoryboard().instantiateInitialViewController());
    ASSERT_NE(menu, nullptr);
    window.setRootViewController(menu);
    window.show();
    QApplication::processEvents();
    menu->btnPlay()->click();
    QApplication::processEvents();
    auto* game = qobject_cast<KVGameViewController*>(window.topViewController());
    ASSERT_NE(game, nullptr);
    game->btnStart()->click();
    ASSERT_TRUE(runClockOut(*game));
    game->btnPause()->click();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_NE(qobject_cast<KVPauseViewController*>(window.topViewController()), nullptr);

    QTimer::singleShot(0, &window, [&window] { window.close(); });
    QApplication::exec();
}

// Every record of the store file in `folder` as "name score", read from outside.
QStringList storedRowsOf(const QString& folder)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "quit-reader");
        db.setDatabaseName(QDir(folder).filePath("dbDownloads.sqlite"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("SELECT cNome, cRecorde FROM Classico"))
                while (query.next())
                    rows.append(query.value(0).toString() + ' ' + query.value(1).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("quit-reader");
    return rows;
}

// Runs one of the children above over `folder`, leaving the way `how` says, and
// fails unless it passes.
void runQuitChild(const char* childTest, const QString& folder, const char* how)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MIRREL_QUIT_TEST_DIR", folder);
    env.insert("MIRREL_QUIT_HOW", how);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=QuitChild.%1").arg(childTest), "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(Quit, ANameBeingTypedIsKeptWhenTheGameCloses)
{
    for (const char* how : {"close", "quit"}) {
        SCOPED_TRACE(how);
        QTemporaryDir folder;
        runQuitChild("DISABLED_TypeANameThenLeave", folder.path(), how);
        EXPECT_EQ(storedRowsOf(folder.path()), QStringList{QStringLiteral("Quitter %1").arg(kScore)});
        const QSettings settings(QDir(folder.path()).filePath("UserDefaults.ini"), QSettings::IniFormat);
        EXPECT_EQ(settings.value(KVCoreDataManager::kUserNameKey).toString(), "Quitter");
    }
}

TEST(Quit, AMatchThatEndedUnderThePauseScreenIsKeptWhenTheGameCloses)
{
    QTemporaryDir folder;
    runQuitChild("DISABLED_EndAMatchUnderThePauseScreenThenClose", folder.path(), "close");
    EXPECT_EQ(storedRowsOf(folder.path()), QStringList{"Put your name here 0"});
}

} // namespace
