// A match whose clock runs out just as the player pauses: the field fades out
// under the pause screen. Whichever way the player then leaves the pause screen,
// the finished match is written to the store file and reported to Game Center.
#include "ScreensFixture.h"

#include "../game/mouse_support.h"
#include "app/KVGameKitManager.h"
#include "app/KVInterstitialManager.h"
#include "game/KVGameViewController.h"
#include "game/KVPegaVaretasView.h"
#include "platform/AdNetwork.h"
#include "platform/DataFolder.h"
#include "platform/TableView.h"
#include "screens/KVEndViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

void pump()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

const QString kAlias = QStringLiteral("Late Finisher");

// Rows of the store file holding `score`, read through a connection of the test's own.
int storedRecordsWithScore(int32_t score)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside-reader"));
        db.setDatabaseName(platform::dataPath(QStringLiteral("dbDownloads.sqlite")));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT COUNT(*) FROM Classico WHERE cRecorde = ?"));
            query.addBindValue(score);
            if (query.exec() && query.next())
                count = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside-reader"));
    return count;
}

int reportedScores(int32_t score)
{
    int count = 0;
    for (const platform::LeaderboardEntry& entry : platform::leaderboardEntries(KVGameKitManager::kLeaderboardIdentifier))
        count += entry.alias == kAlias && entry.value == score;
    return count;
}

class MatchEndedUnderPause : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        KVGameViewController::setFadeMilliseconds(0);
        platform::setAdLoadDelayMilliseconds(0);
        platform::TableView::setScrollAnimationMilliseconds(0);
        KVInterstitialManager::shared().setHasAvailableAds(false);
    }
    void TearDown() override
    {
        platform::GameCenterLocalPlayer::localPlayer().signOut();
        pump();
        KVGameViewController::setFadeMilliseconds(600);
        ScreensTest::TearDown();
    }
};

TEST_F(MatchEndedUnderPause, EveryWayOutKeepsAndReportsTheFinishedMatch)
{
    enum class Next { MenuShown, EndScreenShown };
    struct Case {
        const char* choice;
        QPushButton* (KVPauseViewController::*button)() const;
        Next next;
    };
    const Case cases[] = {
        {"Menu", &KVPauseViewController::menuButton, Next::MenuShown},
        {"Restart", &KVPauseViewController::restartButton, Next::EndScreenShown},
        {"Resume", &KVPauseViewController::resumeButton, Next::EndScreenShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // An advertisement loaded by the last case's Restart would come first.
        KVInterstitialManager::shared().setHasAvailableAds(false);
        auto* menu = qobject_cast<KVMainViewController*>(startGame());
        ASSERT_NE(menu, nullptr);
        platform::GameCenterLocalPlayer::localPlayer().signIn(kAlias);
        pump();
        ASSERT_TRUE(KVGameKitManager::shared().gameCenterEnabled());

        menu->btnPlay()->click();
        auto* game = qobject_cast<KVGameViewController*>(top());
        ASSERT_NE(game, nullptr);
        game->btnStart()->click();
        // The topmost stick always comes away.
        KVPegaVaretasView* field = game->pegaVaretasGame();
        const KVStick topmost = field->arrayBotoes().back();
        mouseClick(field->viewport(), field->mapFromScene(QPointF(topmost.center.x, topmost.center.y)));
        const int32_t score = game->SCORE();
        ASSERT_GT(score, 0);
        const int storedBefore = storedRecordsWithScore(score);
        const int reportedBefore = reportedScores(score);

        // The clock runs out, the player pauses, and the fade ends under the pause screen.
        for (int i = 0; i < 120; ++i)
            game->onTimer();
        game->btnPause()->click();
        auto* pause = qobject_cast<KVPauseViewController*>(top());
        ASSERT_NE(pause, nullptr);
        pump();
        ASSERT_EQ(top(), pause);
        EXPECT_TRUE(field->arrayBotoes().empty());

        (pause->*c.button)()->click();
        pump();

        EXPECT_EQ(storedRecordsWithScore(score), storedBefore + 1);
        EXPECT_EQ(reportedScores(score), reportedBefore + 1);
        if (c.next == Next::MenuShown) {
            EXPECT_EQ(top(), menu);
        } else {
            auto* end = qobject_cast<KVEndViewController*>(top());
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(end->labelScore()->text(), QString::number(score));
            // The end screen's Restart starts the next match.
            end->btnRestart()->click();
            pump();
            EXPECT_EQ(top(), game) << top()->metaObject()->className();
            EXPECT_TRUE(field->canPlay());
            EXPECT_EQ(game->TEMPO_RESTANTE(), 120);
            EXPECT_EQ(storedRecordsWithScore(score), storedBefore + 1) << "saved once";
            EXPECT_EQ(reportedScores(score), reportedBefore + 1) << "reported once";
        }
        window.reset();
        pump();
    }
}

} // namespace
