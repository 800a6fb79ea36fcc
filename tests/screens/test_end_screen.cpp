#include "ScreensFixture.h"

#include "app/AppDelegate.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/ManagedObjectContext.h"
#include "support/StoreWriteLock.h"

#include "platform/clients/AdNetwork.h"
#include "platform/storage/IniUserDefaults.h"
#include "platform/system/Localized.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVEndViewController.h"
#include "screens/KVGameViewController.h"
#include "screens/KVMainViewController.h"
#include "services/KVBannerView.h"
#include "services/KVGameKitManager.h"
#include "services/KVInterstitialManager.h"
#include "services/KVSoundManager.h"
#include "support/FreshGameState.h"
#include "views/CellRanking.h"
#include "views/KVTableRankingView.h"
#include "views/KVTextFieldRound.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

int playsSince(KVSoundManager::Pool pool, int before)
{
    const int now = KVSoundManager::shared().playCounter(pool);
    return (now - before + KVSoundManager::kPlayersPerPool) % KVSoundManager::kPlayersPerPool;
}

void pump()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

const QString kPlaceholder = QStringLiteral("Put your name here");

class EndTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        KVInterstitialManager::shared().setHasAvailableAds(false);
    }

    // A match on the game screen has just ended with `score`, the player's stored
    // name being `name`; the end screen is shown over the game screen.
    void endAMatch(int32_t score, const QString& name)
    {
        menu = qobject_cast<KVMainViewController*>(startGame());
        menu->btnPlay()->click();
        game = qobject_cast<KVGameViewController*>(top());
        ASSERT_NE(game, nullptr);
        KVCoreDataManager& store = KVCoreDataManager::shared();
        store.atualizarDefaultName(name);
        store.loadAllRecordes();
        applause = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Palmas);
        store.newClassicoWithScore(score);
        game->presentViewController(
            mainStoryboard().instantiateViewControllerWithIdentifier(QStringLiteral("KVEndViewController")), true);
        pump();
        end = qobject_cast<KVEndViewController*>(top());
        ASSERT_NE(end, nullptr);
        ASSERT_EQ(end->presentingViewController(), game);
    }
    int banners() const { return end->bannerView()->bannerView()->requestCount(); }
    // The name shown on the row of the last match, or nothing when that row is out of view.
    QString shownNameOfTheNewRow() const
    {
        const int row = KVCoreDataManager::shared().currentIndex();
        auto* cell = end->tabela()->cellForRow(row);
        return cell ? cell->labelName()->text() : QStringLiteral("<out of view>");
    }

    KVMainViewController* menu = nullptr;
    KVGameViewController* game = nullptr;
    KVEndViewController* end = nullptr;
    int applause = 0;
};

TEST_F(EndTest, AMatchOutsideTheRankingIsGameOverWithoutHeaderApplauseOrFocus)
{
    endAMatch(0, QStringLiteral("Ana"));
    KVCoreDataManager& store = KVCoreDataManager::shared();
    ASSERT_FALSE(store.currentRecorde());
    EXPECT_EQ(end->labelGameOver()->text(), QStringLiteral("GAME OVER"));
    EXPECT_EQ(end->labelScore()->text(), QStringLiteral("0"));
    EXPECT_EQ(end->btnRestart()->text(), QStringLiteral("Restart"));
    EXPECT_EQ(end->lblTouchToStart()->text(), QStringLiteral("Touch to start the game"));
    EXPECT_EQ(end->tableHeaderView(), nullptr);
    EXPECT_FALSE(end->textName()->isVisible());
    EXPECT_EQ(playsSince(KVSoundManager::Pool::Palmas, applause), 0);
    EXPECT_FALSE(store.context()->hasChanges()) << "the store is saved all the same";
    EXPECT_EQ(banners(), 1);
}

TEST_F(EndTest, ANewRecordWithoutANameAsksForItAndReturnKeepsTheNameAsTyped)
{
    for (const QString& stored : {kPlaceholder, QString()}) {
        SCOPED_TRACE(stored.toStdString());
        endAMatch(987654, stored);
        KVCoreDataManager& store = KVCoreDataManager::shared();
        ASSERT_TRUE(store.currentRecorde());
        EXPECT_EQ(end->labelGameOver()->text(), QStringLiteral("Congratulations"));
        EXPECT_EQ(end->labelScore()->text(), QStringLiteral("987654"));
        EXPECT_EQ(end->lblPutYouName()->text(), kPlaceholder);
        EXPECT_EQ(end->textName()->text(), stored);
        EXPECT_EQ(QApplication::focusWidget(), end->textName());
        EXPECT_EQ(playsSince(KVSoundManager::Pool::Palmas, applause), 1);

        end->textName()->setText(QStringLiteral("Bia"));
        emit end->textName()->returnPressed();
        EXPECT_NE(QApplication::focusWidget(), end->textName());
        EXPECT_EQ(store.currentClassico()->cNome(), QStringLiteral("Bia"));
        EXPECT_EQ(store.defaultUserName(), QStringLiteral("Bia"));
        EXPECT_EQ(shownNameOfTheNewRow(), QStringLiteral("Bia"));
        EXPECT_EQ(platform::IniUserDefaults::standardUserDefaults()->valueForKey(KVCoreDataManager::kUserNameKey),
            QStringLiteral("Bia"));
        EXPECT_FALSE(store.context()->hasChanges());
    }
}

// Keys go where the desktop sends them: to the widget with the focus, else the window.
void typeOnTheKeyboard(QWidget* window, const QString& text)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClicks(target, text);
}

// A late click on the ranking while the name is asked for, and perhaps a click back
// into the name field at the end of its text: typing still gives the name alone.
TEST_F(EndTest, TypingAfterAClickOnTheRankingReplacesThePlaceholder)
{
    for (const bool clickBack : {false, true}) {
        SCOPED_TRACE(clickBack ? "clicked back into the field" : "typed straight away");
        endAMatch(987653, kPlaceholder);
        ASSERT_EQ(QApplication::focusWidget(), end->textName());
        QWidget* rows = end->tabela()->viewport();
        QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(rows->width() / 2, rows->height() - 10));
        if (clickBack) {
            KVTextFieldRound* field = end->textName();
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 6, field->height() / 2));
        }
        typeOnTheKeyboard(window.get(), QStringLiteral("Bob"));
        EXPECT_EQ(end->textName()->text().toStdString(), "Bob");
        EXPECT_EQ(QApplication::focusWidget(), end->textName());
    }
}

// The score goes to the Game Center leaderboard while the player is signed in,
// whether or not it entered the ranking, once per end screen; with nobody signed
// in it goes nowhere.
TEST_F(EndTest, ReportsTheScoreToGameCenterWhileThePlayerIsSignedIn)
{
    const struct {
        const char* name;
        bool signedIn;
        int32_t score;
        QList<int64_t> reported;
    } cases[] = {
        {"a record, signed in", true, 70, {70}},
        {"no place in the ranking, signed in", true, 0, {0}},
        {"a record, nobody signed in", false, 70, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FreshGameState fresh;
        platform::GameCenterLocalPlayer& player = platform::GameCenterLocalPlayer::localPlayer();
        if (c.signedIn)
            player.signIn(QStringLiteral("Ana"));
        else
            player.cancelSignIn();
        endAMatch(c.score, QStringLiteral("Ana"));
        ASSERT_EQ(KVGameKitManager::shared().gameCenterEnabled(), c.signedIn);
        // The end screen comes into view again when an advertisement over it closes.
        end->presentViewController(new platform::ViewController, false);
        end->presentedViewController()->dismissViewControllerAnimated(false);
        pump();
        QList<int64_t> reported;
        for (const platform::LeaderboardEntry& entry :
            platform::leaderboardEntries(KVGameKitManager::kLeaderboardIdentifier))
            reported.append(entry.value);
        EXPECT_EQ(reported, c.reported);
    }
}

TEST_F(EndTest, ANewRecordWithAStoredNameDoesNotAskAgain)
{
    endAMatch(987655, QStringLiteral("Caio"));
    ASSERT_TRUE(KVCoreDataManager::shared().currentRecorde());
    EXPECT_EQ(end->textName()->text(), QStringLiteral("Caio"));
    EXPECT_NE(QApplication::focusWidget(), end->textName());
    EXPECT_EQ(shownNameOfTheNewRow(), QStringLiteral("Caio")) << "the table is scrolled to the new row";
    EXPECT_EQ(playsSince(KVSoundManager::Pool::Palmas, applause), 1);
}

// Whatever the player types is stored and shown exactly so, as plain text, and the
// screen keeps its layout.
TEST_F(EndTest, AnyNameIsStoredUnchangedAndNeverBreaksTheLayout)
{
    const QString names[] = {QStringLiteral("<img src=x>"), QStringLiteral("<b>bold</b> & \"quotes\""),
        QString(10000, QLatin1Char('M')), QStringLiteral("\U0001F600 Jo\u00e3o \u202Eevil"), QString(),
        QStringLiteral("  spaced  "), QStringLiteral("Robert'); DROP TABLE Classico;--")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(40).toStdString());
        endAMatch(987656, kPlaceholder);
        const QSize restartSize = end->btnRestart()->size();
        const int fieldWidth = end->textName()->width();
        end->textName()->setText(name);
        emit end->textName()->returnPressed();
        pump();
        KVCoreDataManager& store = KVCoreDataManager::shared();
        EXPECT_EQ(store.currentClassico()->cNome(), name);
        EXPECT_EQ(store.defaultUserName(), name);
        EXPECT_EQ(end->textName()->text(), name);
        EXPECT_EQ(end->textName()->width(), fieldWidth);
        EXPECT_EQ(end->btnRestart()->size(), restartSize);
        EXPECT_TRUE(end->rect().contains(QRect(end->btnRestart()->mapTo(end, QPoint()), restartSize)));
        // Read back from the store file, not just from memory.
        store.loadAllRecordes();
        bool found = false;
        for (const ClassicoPtr& record : store.arrayRecordes())
            found = found || (record == store.currentClassico() && record->cNome() == name);
        EXPECT_TRUE(found);
    }
    for (QLabel* label : end->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

TEST_F(EndTest, RestartWithNoAdvertisementReadyStartsANewMatch)
{
    endAMatch(0, QStringLiteral("Ana"));
    const int clicks = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Menu);
    end->btnRestart()->click();
    pump();
    EXPECT_EQ(top(), game);
    EXPECT_FALSE(game->GAMEOVER());
    EXPECT_EQ(game->TEMPO_RESTANTE(), 120);
    EXPECT_EQ(game->SCORE(), 0);
    EXPECT_FALSE(game->RETURN_TO_REFRESH());
    EXPECT_EQ(playsSince(KVSoundManager::Pool::Menu, clicks), 1);
}

// An advertisement that has arrived is shown over the end screen; when it closes the
// end screen does none of its work again, and the next Restart starts the match.
TEST_F(EndTest, AnArrivedAdvertisementIsShownFirstAndTheEndScreenComesBackUnchanged)
{
    endAMatch(987657, QStringLiteral("Dora"));
    ASSERT_TRUE(KVInterstitialManager::shared().tryPresenteInterstitialsInViewController(nullptr) == false);
    pump();
    ASSERT_TRUE(KVInterstitialManager::shared().hasAvailableAds());

    const int clicks = KVSoundManager::shared().playCounter(KVSoundManager::Pool::Menu);
    const int bannerRequests = banners();
    end->btnRestart()->click();
    pump();
    platform::ViewController* ad = top();
    ASSERT_NE(ad, end);
    EXPECT_EQ(ad->presentingViewController(), end);
    EXPECT_EQ(playsSince(KVSoundManager::Pool::Menu, clicks), 0);

    // Meanwhile the store moves on; the end screen must not show it again.
    KVCoreDataManager::shared().currentClassico()->setCRecorde(1);
    auto* close = ad->findChild<QPushButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    close->click();
    pump();
    EXPECT_EQ(top(), end);
    EXPECT_EQ(end->labelScore()->text(), QStringLiteral("987657"));
    EXPECT_EQ(banners(), bannerRequests);
    EXPECT_EQ(playsSince(KVSoundManager::Pool::Palmas, applause), 1);

    end->btnRestart()->click();
    pump();
    EXPECT_EQ(top(), game);
    EXPECT_FALSE(game->GAMEOVER());
    EXPECT_EQ(playsSince(KVSoundManager::Pool::Menu, clicks), 1);
}

TEST_F(EndTest, OverAnyOtherScreenRestartClicksButStays)
{
    platform::ViewController* first = startGame();
    KVCoreDataManager::shared().newClassicoWithScore(0);
    auto* lone = qobject_cast<KVEndViewController*>(
        mainStoryboard().instantiateViewControllerWithIdentifier(QStringLiteral("KVEndViewController")));
    first->presentViewController(lone, false);
    lone->btnRestart()->click();
    pump();
    EXPECT_EQ(top(), lone);
}

TEST_F(EndTest, ScrollingToARowOutsideTheListDoesNothing)
{
    KVCoreDataManager& store = KVCoreDataManager::shared();
    for (int32_t score = 1000; score < 1030; ++score) {
        store.newClassicoWithScore(score);
        store.saveCoreData();
    }
    endAMatch(0, QStringLiteral("Ana"));
    const int count = int(store.arrayRecordes().size());
    ASSERT_GE(count, 30);
    end->scrollRankingToIndex(count - 1);
    const int offset = end->tabela()->verticalScrollBar()->value();
    ASSERT_GT(offset, 0);
    for (int32_t row : {-1, count, count + 5, INT32_MAX, INT32_MIN}) {
        end->scrollRankingToIndex(row);
        EXPECT_EQ(end->tabela()->verticalScrollBar()->value(), offset) << row;
    }
}

// While another program holds the store, the player is told once, on the first of
// the end and ranking screens that comes, that records cannot be kept now and
// why; the match is written as soon as the store is free, at the next menu.
TEST_F(EndTest, WhenRecordsCannotBeKeptThePlayerIsToldOnceAndTheMatchIsWrittenLater)
{
    auto coordinator = AppDelegate::shared().persistentStoreCoordinator();
    coordinator->setBusyTimeoutMilliseconds(0);
    AppDelegate::shared().managedObjectContext()->setPersistentStoreCoordinator(coordinator);
    const QString told = platform::localized("Records cannot be kept now: another program is using them.");
    auto notice = [](platform::ViewController* screen) { return screen->findChild<QLabel*>("lblRecordsNotice"); };
    auto storedNames = [] {
        QStringList names;
        for (const ClassicoPtr& record : KVCoreDataManager::shared().old_getAllClassicos())
            names.append(record->cNome());
        return names;
    };
    {
        WriteLock lock(platform::dataPath("dbDownloads.sqlite"));
        ASSERT_TRUE(lock.held());
        endAMatch(500, QStringLiteral("Ann"));
        ASSERT_NE(notice(end), nullptr);
        EXPECT_TRUE(notice(end)->isVisible());
        EXPECT_EQ(notice(end)->text(), told);

        // The next screens in the same spell of trouble stay quiet.
        window.reset();
        pump();
        menu = qobject_cast<KVMainViewController*>(startGame());
        menu->btnRanking()->click();
        pump();
        ASSERT_NE(notice(top()), nullptr);
        EXPECT_FALSE(notice(top())->isVisible());
        window.reset();
        pump();
    }
    // The menu's reload writes it; a new launch finds it in the file.
    menu = qobject_cast<KVMainViewController*>(startGame());
    pump();
    AppDelegate::shared().closeRecordsStore();
    KVCoreDataManager::reopenShared();
    KVCoreDataManager::shared().loadAllRecordes();
    EXPECT_EQ(storedNames(), QStringList{"Ann"});
    menu->btnRanking()->click();
    pump();
    EXPECT_FALSE(notice(top())->isVisible());
}

} // namespace
