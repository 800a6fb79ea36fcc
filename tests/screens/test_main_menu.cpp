#include "ScreensFixture.h"

#include "platform/storage/DataFolder.h"
#include "platform/storage/ManagedObjectContext.h"
#include "platform/storage/PersistentStoreCoordinator.h"
#include "platform/system/Audio.h"
#include "rules/records/Classico.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVMainViewController.h"
#include "services/KVSoundManager.h"
#include "support/SpinUntil.h"

#include <QPushButton>

namespace {

// Puts records with these scores straight into the store's file, as matches of
// an earlier launch left them; the ranking list in memory knows nothing of them.
void storeRecords(int first, int last)
{
    auto context = KVCoreDataManager::shared().context();
    ASSERT_TRUE(context);
    for (int score = first; score <= last; ++score) {
        auto record = std::dynamic_pointer_cast<Classico>(context->insertObject(QStringLiteral("Classico")));
        ASSERT_TRUE(record);
        record->setCNome(QStringLiteral("Player %1").arg(score));
        record->setCRecorde(score);
        record->setCData(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC).addSecs(score));
    }
    ContextError error;
    ASSERT_TRUE(context->save(&error)) << error.description.toStdString();
}

// The scores the store's file holds, best first, read through a context of its own.
QList<int32_t> storedScores()
{
    auto coordinator = std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle());
    ContextError error;
    if (!coordinator->addSqliteStore(platform::dataPath(QStringLiteral("dbDownloads.sqlite")), &error))
        return {};
    platform::ManagedObjectContext reader;
    reader.setPersistentStoreCoordinator(coordinator);
    QList<int32_t> scores;
    for (const ManagedObjectPtr& record : reader.fetch({"Classico", "cRecorde", false}, &error))
        scores.append(record->value("cRecorde").toInt());
    return scores;
}

QList<int32_t> listedScores()
{
    QList<int32_t> scores;
    for (const ClassicoPtr& record : KVCoreDataManager::shared().arrayRecordes())
        scores.append(record->cRecorde());
    return scores;
}

QList<int32_t> bestFirst(int best, int worst)
{
    QList<int32_t> scores;
    for (int score = best; score >= worst; --score)
        scores.append(score);
    return scores;
}

// Each time the main menu comes into view the ranking list is read again from the
// store, best first and cut to a hundred, and the records beyond the hundredth
// leave the file; the first time, the music starts and keeps playing.
TEST_F(ScreensTest, TheMenuComingIntoViewReloadsTheBestHundredAndStartsTheMusic)
{
    KVCoreDataManager& store = KVCoreDataManager::shared();
    ASSERT_NO_FATAL_FAILURE(storeRecords(1, 103));
    store.setArrayRecordes({});

    auto* menu = qobject_cast<KVMainViewController*>(startGame());
    ASSERT_NE(menu, nullptr);
    const auto musicPlays = [] {
        const auto& music = KVSoundManager::shared().playerMainSound();
        return music && music->isPlaying();
    };
    EXPECT_TRUE(spinUntil([&] { return store.arrayRecordes().size() == 100 && musicPlays(); }))
        << store.arrayRecordes().size() << " records listed; the music " << (musicPlays() ? "plays" : "is silent");
    EXPECT_EQ(listedScores(), bestFirst(103, 4));
    EXPECT_EQ(storedScores(), bestFirst(103, 4));
    const auto music = KVSoundManager::shared().playerMainSound();

    // Back from the ranking screen, over records a match has added in the meantime.
    menu->btnRanking()->click();
    QApplication::processEvents();
    ASSERT_NE(top(), menu);
    ASSERT_NO_FATAL_FAILURE(storeRecords(104, 106));
    top()->dismissViewControllerAnimated(false);
    EXPECT_TRUE(spinUntil([&] { return !listedScores().isEmpty() && listedScores().first() == 106; }));
    EXPECT_EQ(listedScores(), bestFirst(106, 7));
    EXPECT_EQ(storedScores(), bestFirst(106, 7));
    EXPECT_EQ(KVSoundManager::shared().playerMainSound(), music);
    EXPECT_TRUE(musicPlays());
}

} // namespace
