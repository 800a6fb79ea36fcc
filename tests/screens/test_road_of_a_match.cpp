// A whole evening at the table, played through the real screens: from the menu
// into a match, picks and a miss, a pause, the clock running out, a new record
// named by the player, a restart and the way back to the menu.
#include "ScreensFixture.h"

#include "../game/mouse_support.h"
#include "platform/clients/AdNetwork.h"
#include "platform/storage/DataFolder.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVEndViewController.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "screens/KVPauseViewController.h"
#include "services/KVGameKitManager.h"
#include "services/KVInterstitialManager.h"
#include "support/MatchClock.h"
#include "views/CellRanking.h"
#include "views/KVPegaVaretasView.h"
#include "views/KVTableRankingView.h"
#include "views/KVTextFieldRound.h"
#include "views/StickItem.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

void pump()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

const QString kAlias = QStringLiteral("Late Finisher");

// The names of the store file's records of `score`, read from outside.
QStringList storedNamesWithScore(int32_t score)
{
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside-reader"));
        db.setDatabaseName(platform::dataPath(QStringLiteral("dbDownloads.sqlite")));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT cNome FROM Classico WHERE cRecorde = ?"));
            query.addBindValue(score);
            if (query.exec())
                while (query.next())
                    names.append(query.value(0).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside-reader"));
    return names;
}

// Rows of the store file holding `score`.
int storedRecordsWithScore(int32_t score)
{
    return int(storedNamesWithScore(score).size());
}

int reportedScores(int32_t score)
{
    int count = 0;
    for (const platform::LeaderboardEntry& entry :
        platform::leaderboardEntries(KVGameKitManager::kLeaderboardIdentifier))
        count += entry.alias == kAlias && entry.value == score;
    return count;
}

class RoadOfAMatch : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        KVInterstitialManager::shared().setHasAvailableAds(false);
    }

    KVPegaVaretasView* field() const { return game->pegaVaretasGame(); }

    // A point of the field where a click lands on `stick` and on no stick above it.
    std::optional<QPoint> clickablePointOf(const Stick& stick) const
    {
        const double step = stick.length / 40.0;
        for (int i = -19; i <= 19; ++i) {
            const QPointF p(
                stick.center.x + i * step * std::cos(stick.angle), stick.center.y + i * step * std::sin(stick.angle));
            const QPoint at = field()->mapFromScene(p);
            const StickItem* hit = field()->stickAt(field()->mapToScene(at));
            if (field()->viewport()->rect().contains(at) && hit && hit->tag() == stick.tag)
                return at;
        }
        return std::nullopt;
    }

    void click(const Stick& stick)
    {
        const std::optional<QPoint> at = clickablePointOf(stick);
        ASSERT_TRUE(at.has_value()) << "stick " << stick.tag << " cannot be reached";
        mouseClick(field()->viewport(), *at);
    }

    // A stick held down by one above it that a click can still reach.
    std::optional<Stick> heldStick() const
    {
        const auto& sticks = field()->arrayBotoes();
        for (const Stick& stick : sticks) {
            const bool held = std::any_of(sticks.begin(), sticks.end(), [&](const Stick& above) {
                return above.tag > stick.tag && field()->verificaIntersecsao_and(above, stick);
            });
            if (held && clickablePointOf(stick))
                return stick;
        }
        return std::nullopt;
    }

    KVMainViewController* menu = nullptr;
    KVGameViewController* game = nullptr;
};

TEST_F(RoadOfAMatch, FromTheMenuThroughARecordAndBackToTheMenu)
{
    // Menu -> Play -> Start.
    menu = qobject_cast<KVMainViewController*>(startGame());
    ASSERT_NE(menu, nullptr);
    menu->btnPlay()->click();
    game = qobject_cast<KVGameViewController*>(top());
    ASSERT_NE(game, nullptr);
    game->btnStart()->click();
    ASSERT_EQ(field()->arrayBotoes().size(), 71u);
    EXPECT_TRUE(field()->canPlay());

    // A pick: the topmost stick always comes away.
    const Stick topmost = field()->arrayBotoes().back();
    click(topmost);
    ASSERT_EQ(field()->arrayBotoes().size(), 70u);
    const int32_t scored = game->SCORE();
    EXPECT_GT(scored, 0);
    EXPECT_EQ(game->labelScore()->text(), QString::number(scored));

    // A miss: a held stick stays and costs its seconds.
    const std::optional<Stick> held = heldStick();
    ASSERT_TRUE(held.has_value());
    const int32_t before = game->TEMPO_RESTANTE();
    click(*held);
    EXPECT_EQ(field()->arrayBotoes().size(), 70u);
    EXPECT_LT(game->TEMPO_RESTANTE(), before);

    // Pause, then resume with the same board.
    game->btnPause()->click();
    auto* pause = qobject_cast<KVPauseViewController*>(top());
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(field()->canPlay());
    pause->resumeButton()->click();
    pump();
    ASSERT_EQ(top(), game);
    EXPECT_TRUE(field()->canPlay());
    EXPECT_EQ(field()->arrayBotoes().size(), 70u);

    // The clock runs out; the record is made and the end screen greets it.
    ASSERT_TRUE(runClockOut(*game));
    EXPECT_EQ(game->labelTime()->text(), "0");
    pump();
    auto* end = qobject_cast<KVEndViewController*>(top());
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(field()->arrayBotoes().empty());
    EXPECT_EQ(end->labelGameOver()->text(), "Congratulations");
    EXPECT_EQ(end->labelScore()->text(), QString::number(scored));
    KVCoreDataManager& store = KVCoreDataManager::shared();
    ASSERT_TRUE(store.currentRecorde());
    ASSERT_NE(store.currentClassico(), nullptr);
    EXPECT_EQ(store.currentClassico()->cRecorde(), scored);

    // The name field asks for a name; the player types one and presses Return.
    EXPECT_TRUE(end->textName()->hasFocus());
    const QString name = QStringLiteral("Ana <b>&</b> 🎲");
    QTest::keyClicks(end->textName(), QStringLiteral("Ana <b>&</b> "));
    // Beyond Latin-1 a keyboard sends the text itself.
    QKeyEvent dice(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("🎲"));
    QApplication::sendEvent(end->textName(), &dice);
    QTest::keyClick(end->textName(), Qt::Key_Return);
    pump();
    EXPECT_EQ(store.currentClassico()->cNome(), name);
    EXPECT_EQ(store.defaultUserName(), name);
    auto* cell = end->tabela()->cellForRow(store.currentIndex());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->labelName()->text(), name);
    EXPECT_EQ(cell->labelName()->textFormat(), Qt::PlainText);

    // Restart: no advertisement the first time, a fresh match at once.
    end->btnRestart()->click();
    pump();
    ASSERT_EQ(top(), game);
    EXPECT_FALSE(game->GAMEOVER());
    EXPECT_TRUE(field()->canPlay());
    EXPECT_EQ(field()->arrayBotoes().size(), 71u);
    EXPECT_EQ(game->SCORE(), 0);
    EXPECT_EQ(game->TEMPO_RESTANTE(), 120);

    // Pause -> Menu: the match is left without a record and the menu is back.
    const int records = static_cast<int>(store.arrayRecordes().size());
    game->btnPause()->click();
    pause = qobject_cast<KVPauseViewController*>(top());
    ASSERT_NE(pause, nullptr);
    QPointer<QTimer> clock = game->timer();
    pause->menuButton()->click();
    pump();
    EXPECT_EQ(top(), menu);
    EXPECT_TRUE(clock.isNull() || !clock->isActive());
    EXPECT_EQ(static_cast<int>(store.arrayRecordes().size()), records);
}

// The clock runs out just as the player pauses, and the field fades out under the
// pause screen. Whichever way the player then leaves it, the finished match's end
// screen comes first: its score, the name the player types, the store file and
// Game Center all get the match; the end screen's way on then starts the next, or,
// for the player who chose Menu, leads to the menu without pausing again.
TEST_F(RoadOfAMatch, AMatchThatEndsUnderThePauseScreenShowsItsEndScreenWhicheverWayOut)
{
    struct Case {
        const char* choice;
        QPushButton* (KVPauseViewController::*button)() const;
        bool toMenu;
    };
    const Case cases[] = {
        {"Menu", &KVPauseViewController::menuButton, true},
        {"Restart", &KVPauseViewController::restartButton, false},
        {"Resume", &KVPauseViewController::resumeButton, false},
    };
    // The player signs in for the scores to be reported, and out again for the tests after.
    struct SignOutAfter {
        ~SignOutAfter()
        {
            platform::GameCenterLocalPlayer::localPlayer().signOut();
            pump();
        }
    } signOutAfter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // An advertisement loaded by the last case's Restart would come first.
        KVInterstitialManager::shared().setHasAvailableAds(false);
        menu = qobject_cast<KVMainViewController*>(startGame());
        ASSERT_NE(menu, nullptr);
        platform::GameCenterLocalPlayer::localPlayer().signIn(kAlias);
        pump();
        ASSERT_TRUE(KVGameKitManager::shared().gameCenterEnabled());

        menu->btnPlay()->click();
        game = qobject_cast<KVGameViewController*>(top());
        ASSERT_NE(game, nullptr);
        game->btnStart()->click();
        // The topmost stick always comes away.
        click(field()->arrayBotoes().back());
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
        EXPECT_TRUE(field()->arrayBotoes().empty());

        (pause->*c.button)()->click();
        pump();

        EXPECT_EQ(storedRecordsWithScore(score), storedBefore + 1);
        EXPECT_EQ(reportedScores(score), reportedBefore + 1);
        auto* end = qobject_cast<KVEndViewController*>(top());
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->labelScore()->text(), QString::number(score));
        EXPECT_EQ(end->labelGameOver()->text(), "Congratulations");
        // The player names the record there, as after any match.
        const QString typed = QStringLiteral("Left by %1").arg(c.choice);
        end->textName()->setFocus();
        end->textName()->selectAll();
        QTest::keyClicks(end->textName(), typed);
        QTest::keyClick(end->textName(), Qt::Key_Return);
        pump();
        EXPECT_EQ(storedNamesWithScore(score).count(typed), 1);
        // The end screen's way on starts the next match, or goes to the menu asked for.
        QPointer<KVGameViewController> stillThere(game);
        end->btnRestart()->click();
        pump();
        if (c.toMenu) {
            EXPECT_EQ(top(), menu);
            EXPECT_TRUE(!stillThere || !stillThere->isVisible()) << "the game has closed";
        } else {
            EXPECT_EQ(top(), game);
            EXPECT_TRUE(field()->canPlay());
            EXPECT_EQ(game->TEMPO_RESTANTE(), 120);
        }
        EXPECT_EQ(storedRecordsWithScore(score), storedBefore + 1) << "saved once";
        EXPECT_EQ(reportedScores(score), reportedBefore + 1) << "reported once";
        window.reset();
        pump();
    }
}

} // namespace
