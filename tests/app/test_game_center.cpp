/*
 * Drives sign-in between KVGameKitManager and the shared GameCenterLocalPlayer, whose state is
 * stored in GameCenter.json in the data folder. SetUp deletes that file and reloads the player, so
 * each test starts signed out, and makes a menu the window's root. Tests call
 * authenticateLocalPlayer, pump the event loop so the sign-in card appears, then act through the
 * card's named children or call signIn and signOut directly. They check gameCenterEnabled, the
 * scores that leaderboardEntries holds and the leaderboard screen, along with alias cleanup,
 * damaged stored data and error logging.
 */
#include "platform/clients/GameCenter.h"
#include "platform/storage/DataFolder.h"
#include "platform/system/Log.h"
#include "platform/ui/Window.h"
#include "services/KVGameKitManager.h"
#include "support/InstantAnimations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::GameCenterLocalPlayer;

void pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class GameCenter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file is removed before reload so the singleton player forgets a sign-in that an
        // earlier test saved.
        QFile::remove(platform::dataPath("GameCenter.json"));
        GameCenterLocalPlayer::localPlayer().reload();
        window.resize(768, 1024);
        menu = new platform::ViewController;
        window.setRootViewController(menu);
    }

    // The open sign-in card, if any.
    platform::GameCenterSignInView* signInView() const
    {
        // A hidden card counts as closed; nullptr means no card is showing.
        for (auto* view : window.findChildren<platform::GameCenterSignInView*>())
            if (!view->isHidden())
                return view;
        return nullptr;
    }

    void signInThroughTheView(const QString& alias)
    {
        auto* view = signInView();
        // An ASSERT in a void helper returns only from the helper; the calling test carries on.
        ASSERT_TRUE(view);
        view->findChild<QLineEdit*>("aliasField")->setText(alias);
        view->findChild<QPushButton*>("signInButton")->click();
        // The sign-in and the card's closing are handled on the event loop, so they must run
        // before the caller checks.
        pump();
    }

    const InstantAnimations instant;
    platform::Window window;
    platform::ViewController* menu = nullptr;
};

TEST_F(GameCenter, TheFirstSignInShowsAViewAndEnablesReports)
{
    KVGameKitManager manager;
    manager.authenticateLocalPlayer(menu);
    pump();
    // The card is up over the menu, which can still present screens; nothing has changed yet.
    ASSERT_TRUE(signInView());
    EXPECT_EQ(signInView()->presenter(), menu);
    EXPECT_EQ(signInView()->parentWidget(), menu);
    EXPECT_EQ(window.topViewController(), menu);
    EXPECT_FALSE(manager.gameCenterEnabled());
    EXPECT_TRUE(manager.leaderboardIdentifier().isEmpty());

    // Surrounding spaces and the newline are trimmed, leaving "Ana".
    signInThroughTheView("  Ana\n ");
    EXPECT_FALSE(signInView());
    EXPECT_TRUE(manager.gameCenterEnabled());
    EXPECT_EQ(manager.leaderboardIdentifier(), "grp.galdrent.Mirrel.Classic");
    EXPECT_EQ(GameCenterLocalPlayer::localPlayer().alias(), "Ana");

    // The next run finds the player signed in and shows nothing.
    GameCenterLocalPlayer::localPlayer().reload();
    KVGameKitManager nextRun;
    nextRun.authenticateLocalPlayer(menu);
    pump();
    EXPECT_FALSE(signInView());
    EXPECT_TRUE(nextRun.gameCenterEnabled());
}

// A name is one printable line; whole characters are kept, emoji included.
TEST_F(GameCenter, ANameKeepsItsEmojiAndLosesOnlyWhatCannotBeShown)
{
    // Traced: "  Ana\n " becomes "Ana"; the accented letter and both emoji stay whole; in
    // "A\tb\x01c" the tab becomes a space and \x01 is dropped, giving "A bc". The literal is split
    // so 'c' is not read as part of the hex escape.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"  Ana\n ", "Ana"},
        {"Zo\u00eb \U0001F3B2\U0001F340", "Zo\u00eb \U0001F3B2\U0001F340"},
        {"A\tb\x01"
         "c",
            "A bc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The literals are UTF-8 bytes, so they are decoded as such.
        GameCenterLocalPlayer::localPlayer().signIn(QString::fromUtf8(c.typed));
        EXPECT_EQ(GameCenterLocalPlayer::localPlayer().alias().toStdString(), c.kept);
        // After a reload the stored alias must read back the same.
        GameCenterLocalPlayer::localPlayer().reload();
        EXPECT_EQ(GameCenterLocalPlayer::localPlayer().alias().toStdString(), c.kept) << "as stored";
    }
    pump();
}

TEST_F(GameCenter, AScoreOfAMatchPlayedSignedOutIsNeverReported)
{
    KVGameKitManager manager;
    manager.authenticateLocalPlayer(menu);
    pump();
    ASSERT_TRUE(signInView());
    // Cancelling leaves the player signed out, so the 500 reported next must never reach the
    // board.
    signInView()->findChild<QPushButton*>("cancelButton")->click();
    pump();
    EXPECT_FALSE(manager.gameCenterEnabled());
    manager.reportScore(500);
    pump();

    // Asked again, the player is not shown the view again in this run.
    manager.authenticateLocalPlayer(menu);
    pump();
    EXPECT_FALSE(signInView());

    // Signing in directly, without another authenticate call, still enables this manager.
    GameCenterLocalPlayer::localPlayer().signIn("Ana");
    pump();
    ASSERT_TRUE(manager.gameCenterEnabled());
    EXPECT_TRUE(platform::leaderboardEntries("grp.galdrent.Mirrel.Classic").isEmpty());
    manager.reportScore(0);
    pump();
    // One entry, the 0, shows that the 500 sent while signed out was neither kept nor sent later.
    const auto entries = platform::leaderboardEntries("grp.galdrent.Mirrel.Classic");
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].value, 0) << "a score of 0 is reported like any other";
    EXPECT_EQ(entries[0].alias, "Ana");
}

TEST_F(GameCenter, AfterSigningOutReportsStopButTheLeaderboardStillOpens)
{
    KVGameKitManager manager;
    GameCenterLocalPlayer::localPlayer().signIn("Ana");
    manager.authenticateLocalPlayer(menu);
    pump();
    ASSERT_TRUE(manager.gameCenterEnabled());
    manager.reportScore(40);
    pump();

    // Signing out disables reports but keeps the identifier, so the 90 is dropped and the count
    // stays 1.
    GameCenterLocalPlayer::localPlayer().signOut();
    pump();
    EXPECT_FALSE(manager.gameCenterEnabled());
    EXPECT_EQ(manager.leaderboardIdentifier(), "grp.galdrent.Mirrel.Classic");
    manager.reportScore(90);
    pump();
    EXPECT_EQ(platform::leaderboardEntries("grp.galdrent.Mirrel.Classic").size(), 1);

    // The leaderboard is presented at once, so it is read from the top without pumping.
    manager.showLeaderboard(menu);
    auto* board = qobject_cast<platform::GameCenterViewController*>(window.topViewController());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->leaderboardIdentifier(), "grp.galdrent.Mirrel.Classic");
    EXPECT_EQ(board->viewState(), 0);
    EXPECT_EQ(board->table()->rowCount(), 1);
    board->findChild<QPushButton*>("doneButton")->click();
    pump();
    EXPECT_EQ(window.topViewController(), menu);
}

TEST_F(GameCenter, TheScreenThatAskedLastPresentsTheSignInView)
{
    KVGameKitManager manager;
    auto* ranking = new platform::ViewController;
    // Two screens ask before any pump; only one card must appear, and it must belong to the one
    // that asked last.
    menu->presentViewController(ranking, false);
    manager.authenticateLocalPlayer(menu);
    auto* secondMenu = ranking; // the menu coming into view again, in another instance
    manager.authenticateLocalPlayer(secondMenu);
    pump();
    ASSERT_TRUE(signInView());
    EXPECT_EQ(signInView()->presenter(), secondMenu);
    EXPECT_EQ(window.findChildren<platform::GameCenterSignInView*>().size(), 1);
}

// Quitting with the card up and the keyboard in its name field: the card goes
// with its window, and the focus leaving its half-gone fields is no concern of it.
TEST_F(GameCenter, TheCardGoesWithItsWindowWhileItHasTheKeyboard)
{
    // The window is owned here so the test can destroy it while the card is up; making it active
    // puts the focus in aliasField.
    auto closing = std::make_unique<platform::Window>();
    closing->resize(768, 1024);
    auto* screen = new platform::ViewController;
    closing->setRootViewController(screen);
    closing->show();
    QApplication::setActiveWindow(closing.get());
    KVGameKitManager manager;
    manager.authenticateLocalPlayer(screen);
    pump();
    auto* card = closing->findChild<platform::GameCenterSignInView*>();
    ASSERT_TRUE(card);
    EXPECT_EQ(QApplication::focusWidget(), card->findChild<QLineEdit*>("aliasField"));
    // Destroying the window takes the card with it; focus ends up nowhere and the player stays
    // signed out.
    closing.reset();
    pump();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(GameCenterLocalPlayer::localPlayer().isAuthenticated());
}

TEST_F(GameCenter, TheLeaderboardListsTheBestHundredFirstWithNamesAsTyped)
{
    KVGameKitManager manager;
    GameCenterLocalPlayer::localPlayer().signIn("<b>Zed</b>");
    manager.authenticateLocalPlayer(menu);
    pump();
    // 3 scores and 100 fives make 103 entries. The best hundred are 100, 70, 30 and 97 fives, so
    // row 0 is 100 and row 99 is 5. Column 1 shows the alias with its markup as plain text.
    for (int score : {30, 100, 70})
        manager.reportScore(score);
    pump();
    for (int i = 0; i < 100; ++i)
        manager.reportScore(5);
    pump();
    manager.reportScore(1); // below the hundred best: not kept
    pump();

    manager.showLeaderboard(menu);
    auto* board = qobject_cast<platform::GameCenterViewController*>(window.topViewController());
    ASSERT_TRUE(board);
    QTableWidget* table = board->table();
    ASSERT_EQ(table->rowCount(), 100);
    EXPECT_EQ(table->item(0, 2)->text(), "100");
    EXPECT_EQ(table->item(1, 2)->text(), "70");
    EXPECT_EQ(table->item(2, 2)->text(), "30");
    EXPECT_EQ(table->item(99, 2)->text(), "5");
    EXPECT_EQ(table->item(0, 1)->text(), "<b>Zed</b>");
    EXPECT_FALSE(table->item(0, 3)->text().isEmpty());
}

TEST_F(GameCenter, DamagedDataIsKeptAsideAndThePlayerSignsInAfresh)
{
    {
        // The inner scope closes the file before reload reads it.
        QFile file(platform::dataPath("GameCenter.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
    }
    // The error that reload logs is discarded, and the empty sink then restores normal logging.
    platform::setLogSink([](const QString&) {});
    GameCenterLocalPlayer::localPlayer().reload();
    platform::setLogSink({});
    EXPECT_FALSE(GameCenterLocalPlayer::localPlayer().isAuthenticated());
    EXPECT_FALSE(QDir(platform::dataPath(QString())).entryList({"GameCenter.json.damaged-*"}, QDir::Files).isEmpty());
}

TEST_F(GameCenter, SettingAnErrorLogsItsDetails)
{
    QStringList lines;
    platform::setLogSink([&](const QString& line) { lines.append(line); });
    KVGameKitManager manager;
    // The error logs one line with its details as "{key = value;}"; clearing it with nullopt logs
    // nothing and leaves no error.
    manager.setLastError(platform::GameCenterError{"Failed", {{"reason", "offline"}}});
    manager.setLastError(std::nullopt);
    platform::setLogSink({});
    EXPECT_EQ(lines, QStringList{"GameKitHelper ERROR: {reason = offline;}"});
    EXPECT_FALSE(manager.lastError());
}

} // namespace
