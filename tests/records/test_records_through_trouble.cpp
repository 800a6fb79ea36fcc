// The records when saves fail: another program holding the store, a store that
// cannot be opened, trims that run over changes still waiting to be written.
#include "RecordsFixture.h"

#include "app/AppDelegate.h"
#include "platform/storage/DataFolder.h"
#include "services/RecordsStack.h"
#include "support/ScopedDataFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <optional>

namespace {

QStringList seededRows(const QList<int32_t>& scores)
{
    QStringList rows;
    for (int32_t score : scores)
        rows.append(QStringLiteral("seed %1 %1").arg(score));
    return rows;
}

using RecordsThroughTrouble = RecordsFixture;

// The record that a trim drops had an edit waiting; the new record that the same
// save inserts may take its row number. The edit must not land on the new record.
TEST_F(RecordsThroughTrouble, ATrimmedRecordsWaitingEditNeverLandsOnTheNewRecordInItsRow)
{
    seed(descending(1000, 99));
    seed({5}); // the 100th record, in the last row
    auto store = makeStore();
    store->loadAllRecordes();
    ASSERT_EQ(store->arrayRecordes().size(), 100);
    store->arrayRecordes().back()->setCNome("Zed");
    store->newClassicoWithScore(5000);
    const ClassicoPtr newest = store->currentClassico();

    store->loadAllRecordes();
    ASSERT_EQ(store->arrayRecordes().size(), 100);
    EXPECT_EQ(store->arrayRecordes().front(), newest);
    const QStringList expected = QStringList{"Put your name here 5000"} + seededRows(descending(1000, 99));
    EXPECT_EQ(storedRows(), expected);

    // Later edits of the new record reach the file, and a new launch finds it.
    newest->setCNome("Ann");
    store->saveCoreData();
    store = makeStore();
    store->loadAllRecordes();
    ASSERT_FALSE(store->arrayRecordes().isEmpty());
    EXPECT_EQ(store->arrayRecordes().front()->cNome(), "Ann");
    EXPECT_EQ(store->arrayRecordes().front()->cRecorde(), 5000);
}

// The same, as it happens in play: a record saved at the 100th place, then another
// program locks the store while a name is typed and the next match is played.
TEST_F(RecordsThroughTrouble, MatchesPlayedWhileTheStoreIsLockedAreWrittenAtTheNextReloadInTheirPlaces)
{
    seed(descending(1000, 99));
    auto store = makeStore(0);
    store->loadAllRecordes();
    store->newClassicoWithScore(70);
    store->saveCoreData();
    ASSERT_EQ(store->currentIndex(), 99);
    ASSERT_TRUE(store->recordsNotice().isEmpty());
    {
        WriteLock lock(storePath());
        ASSERT_TRUE(lock.held());
        store->currentClassico()->setCNome("Zed");
        store->saveCoreData();
        store->atualizarDefaultName("Zed");
        store->newClassicoWithScore(80);
        store->saveCoreData();
        EXPECT_EQ(store->recordsNotice(), "Records cannot be kept now: another program is using them.");
        EXPECT_EQ(storedRows().size(), 100);
        EXPECT_TRUE(storedRows().contains("Put your name here 70"));
    }
    const ClassicoPtr eighty = store->currentClassico();
    store->loadAllRecordes(); // the menu, once the lock has gone

    const QStringList expected = seededRows(descending(1000, 99)) + QStringList{"Zed 80"};
    EXPECT_EQ(storedRows(), expected);
    ASSERT_EQ(store->arrayRecordes().size(), 100);
    // The last match stays marked: the ranking's row 99 is its very record.
    EXPECT_EQ(store->arrayRecordes().back(), eighty);
    EXPECT_TRUE(store->recordsNotice().isEmpty());
    eighty->setCNome("Zoe");
    store->saveCoreData();
    EXPECT_EQ(storedRows().back(), "Zoe 80");
}

// A store that another program is writing to still opens, and its records show.
TEST_F(RecordsThroughTrouble, AStoreOpensWithItsRecordsWhileAnotherProgramHoldsItsWriteLock)
{
    seed(descending(500, 100));
    WriteLock lock(storePath());
    ASSERT_TRUE(lock.held());
    auto store = makeStore(0);
    store->loadAllRecordes();
    EXPECT_EQ(scoresOf(store->arrayRecordes()), descending(500, 100));
    EXPECT_TRUE(store->recordsNotice().isEmpty());
}

// The player is told once per spell of trouble, in words that say why.
TEST_F(RecordsThroughTrouble, TheNoticeIsToldOncePerSpellOfTroubleWithItsReason)
{
    seed({10});
    auto store = makeStore(0);
    store->loadAllRecordes();
    EXPECT_TRUE(store->takeRecordsNotice().isEmpty());
    for (int spell = 0; spell < 2; ++spell) {
        SCOPED_TRACE(spell);
        {
            WriteLock lock(storePath());
            store->newClassicoWithScore(20 + spell);
            store->saveCoreData();
            EXPECT_EQ(store->takeRecordsNotice(), "Records cannot be kept now: another program is using them.");
            store->saveCoreData();
            EXPECT_TRUE(store->takeRecordsNotice().isEmpty());
            EXPECT_FALSE(store->recordsNotice().isEmpty());
        }
        store->loadAllRecordes();
        EXPECT_TRUE(store->takeRecordsNotice().isEmpty());
    }
    EXPECT_EQ(storedRows(), (QStringList{"Put your name here 21", "Put your name here 20", "seed 10 10"}));
}

// A store that cannot be opened when the game starts is tried again at each reload
// and each save: once it opens, its records are back and the matches played
// meanwhile are written in their places.
TEST(RecordsStackThroughTrouble, AStoreThatCouldNotBeOpenedComesBackAtTheNextReloadWithTheMatchesPlayed)
{
    LogCapture log;
    const QString folder = platform::dataFolder();
    const QString storePath = QDir(folder).filePath("dbDownloads.sqlite");
    // The game's own connection goes first, so the file is whole when the test's
    // writer closes it.
    KVCoreDataManager::shared().setContext(nullptr);
    AppDelegate::shared().closeRecordsStore();
    {
        auto coordinator = std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle());
        ContextError error;
        ASSERT_TRUE(coordinator->addSqliteStore(storePath, &error)) << error.description.toStdString();
        platform::ManagedObjectContext writer;
        writer.setPersistentStoreCoordinator(coordinator);
        for (int32_t score : descending(1000, 100)) {
            ManagedObjectPtr record = writer.insertObject("Classico");
            record->setValue("cNome", "old");
            record->setValue("cRecorde", score);
        }
        ASSERT_TRUE(writer.save(&error)) << error.description.toStdString();
    }
    const QString obstacle = storePath + "-wal";
    QFile::remove(obstacle);
    ASSERT_TRUE(QDir().mkdir(obstacle));

    KVCoreDataManager::reopenShared();
    KVCoreDataManager& store = KVCoreDataManager::shared();
    store.loadAllRecordes();
    EXPECT_TRUE(store.arrayRecordes().isEmpty());
    EXPECT_EQ(store.recordsNotice(), "Records cannot be kept now: their file cannot be written.");
    for (int32_t score : {1500, 2000}) {
        store.newClassicoWithScore(score);
        store.saveCoreData();
    }
    store.loadAllRecordes(); // still in the way
    EXPECT_TRUE(store.arrayRecordes().isEmpty());

    ASSERT_TRUE(QDir().rmdir(obstacle));
    const ClassicoPtr last = store.currentClassico();
    store.loadAllRecordes();
    ASSERT_EQ(store.arrayRecordes().size(), 100);
    EXPECT_EQ(store.arrayRecordes()[0]->cRecorde(), 2000);
    EXPECT_EQ(store.arrayRecordes()[0], last);
    EXPECT_EQ(store.arrayRecordes()[1]->cRecorde(), 1500);
    EXPECT_EQ(store.arrayRecordes()[99]->cRecorde(), 903);
    EXPECT_TRUE(store.recordsNotice().isEmpty());

    auto coordinator = std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle());
    ContextError error;
    ASSERT_TRUE(coordinator->addSqliteStore(storePath, &error));
    platform::ManagedObjectContext reader;
    reader.setPersistentStoreCoordinator(coordinator);
    QList<int32_t> stored;
    for (const ManagedObjectPtr& object : reader.fetch({"Classico", "cRecorde", false}, &error))
        stored.append(object->value("cRecorde").toInt());
    EXPECT_EQ(stored, QList<int32_t>({2000, 1500}) + descending(1000, 98));
    EXPECT_TRUE(log.lines().join('\n').contains("open again")) << log.lines().join('\n').toStdString();
}

// After a trim of many rows the file gives their room back to the disk, from the
// event loop once the reload has answered; a reload that trims little leaves it.
TEST_F(RecordsThroughTrouble, ABigTrimGivesTheFilesRoomBack)
{
    {
        auto context = openContext();
        const QString name(300, QChar('n'));
        for (int i = 0; i < 20000; ++i) {
            ManagedObjectPtr record = context->insertObject("Classico");
            record->setValue("cNome", name);
            record->setValue("cRecorde", i);
        }
        ContextError error;
        ASSERT_TRUE(context->save(&error)) << error.description.toStdString();
    }
    auto fileSize = [&] { return QFileInfo(storePath()).size() + QFileInfo(storePath() + "-wal").size(); };
    const qint64 before = fileSize();
    ASSERT_GT(before, 6'000'000);

    auto store = makeStore();
    store->loadAllRecordes();
    EXPECT_EQ(store->arrayRecordes().size(), 100);
    EXPECT_GT(fileSize(), before / 2) << "not while the reload runs";
    QElapsedTimer waited;
    waited.start();
    while (fileSize() > before / 10 && waited.elapsed() < 20000)
        QCoreApplication::processEvents();
    EXPECT_LT(fileSize(), before / 10);
    EXPECT_EQ(storedRows().size(), 100);
}

// A small model of the ranking rules, written for this test: every record the game
// still has, what the file must hold, the ranking list and the last match.
struct ModelRecord {
    int id;
    QString name;
    int32_t score;
};

struct RecordsModel {
    QList<ModelRecord> live;
    QList<ModelRecord> file;
    QList<int> list; // ids, best first
    std::optional<int> current;
    QString defaultName = QStringLiteral("Put your name here");
    bool trouble = false;

    const ModelRecord* find(int id) const
    {
        for (const ModelRecord& r : live)
            if (r.id == id)
                return &r;
        return nullptr;
    }
    // A save writes every waiting change at once, or none; with nothing waiting
    // it has nothing to fail at.
    void save(bool locked)
    {
        const bool pending = rowsOf(live) != rowsOf(file);
        trouble = pending && locked;
        if (!trouble)
            file = live;
    }
    void newMatch(int id, int32_t score)
    {
        live.append({id, defaultName, score});
        current = id;
        if (score < 1)
            return;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (find(list[i])->score < score) {
                list.insert(i, id);
                return;
            }
        }
        if (list.size() < 100)
            list.append(id);
    }
    void rename(const QString& name)
    {
        for (ModelRecord& r : live)
            if (current && r.id == *current)
                r.name = name;
        defaultName = name;
    }
    void reload(bool locked)
    {
        std::sort(
            live.begin(), live.end(), [](const ModelRecord& a, const ModelRecord& b) { return a.score > b.score; });
        const bool dropped = live.size() > 100;
        if (dropped)
            live.resize(100);
        list.clear();
        for (const ModelRecord& r : live)
            list.append(r.id);
        if (dropped || trouble)
            save(locked);
    }
    static QStringList rowsOf(QList<ModelRecord> rows)
    {
        std::sort(
            rows.begin(), rows.end(), [](const ModelRecord& a, const ModelRecord& b) { return a.score > b.score; });
        QStringList out;
        for (const ModelRecord& r : rows)
            out.append(r.name + ' ' + QString::number(r.score));
        return out;
    }
    QStringList fileRows() const { return rowsOf(file); }
};

// Random evenings of play, with another program taking and leaving the store's
// write lock at random: after every step the file and the ranking are what the
// model says, and the last match is still the marked record.
TEST_F(RecordsThroughTrouble, RandomPlayWithSavesFailingAtRandomMatchesTheModel)
{
    for (const quint32 seedValue : {1u, 2u, 3u}) {
        SCOPED_TRACE(seedValue);
        QFile::remove(storePath());
        QFile::remove(storePath() + "-wal");
        QFile::remove(storePath() + "-shm");
        QFile::remove(settingsPath());
        QRandomGenerator random(seedValue);
        // Every score differs, so the order of the ranking is the rules' alone.
        QList<int32_t> scores;
        for (int32_t s = -20; s <= 3000; ++s)
            scores.append(s);
        std::shuffle(scores.begin(), scores.end(), random);
        qsizetype nextScore = 0;

        RecordsModel model;
        int nextId = 0;
        const QList<int32_t> seeded = scores.mid(0, 97);
        nextScore = seeded.size();
        seed(seeded);
        for (int32_t s : seeded)
            model.live.append({nextId++, QStringLiteral("seed %1").arg(s), s});
        model.file = model.live;

        auto store = makeStore(0);
        QHash<int, ClassicoPtr> objects; // the game's object of each model record it made
        std::optional<WriteLock> lock;
        // Quitting tries one last save; what it cannot write is gone.
        auto relaunch = [&] {
            if (store->context()->hasChanges())
                store->saveCoreData();
            model.save(lock.has_value());
            model.live = model.file;
            model.list.clear();
            model.current.reset();
            model.trouble = false;
            objects.clear();
            store = makeStore(0);
            ASSERT_EQ(store->defaultUserName(), model.defaultName);
        };

        for (int step = 0; step < 220; ++step) {
            const int roll = int(random.bounded(100));
            QString what;
            if (roll < 35) {
                const int32_t score = scores[nextScore++];
                what = QStringLiteral("match %1").arg(score);
                store->newClassicoWithScore(score);
                store->saveCoreData();
                objects.insert(nextId, store->currentClassico());
                model.newMatch(nextId++, score);
                model.save(lock.has_value());
            } else if (roll < 55) {
                const QString name = QStringLiteral("p%1").arg(step); // never the name it had
                what = "name " + name;
                if (store->currentClassico())
                    store->currentClassico()->setCNome(name);
                store->saveCoreData();
                store->atualizarDefaultName(name);
                model.rename(name);
                model.save(lock.has_value());
            } else if (roll < 80) {
                what = "reload";
                store->loadAllRecordes();
                model.reload(lock.has_value());
            } else if (roll < 85) {
                what = "relaunch";
                relaunch();
            } else {
                what = lock ? "unlock" : "lock";
                if (lock)
                    lock.reset();
                else
                    ASSERT_TRUE(lock.emplace(storePath()).held());
            }
            SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(what).toStdString());

            ASSERT_EQ(storedRows(), model.fileRows());
            ASSERT_EQ(store->arrayRecordes().size(), model.list.size());
            for (qsizetype i = 0; i < model.list.size(); ++i) {
                const ModelRecord* expected = model.find(model.list[i]);
                ASSERT_NE(expected, nullptr);
                ASSERT_EQ(store->arrayRecordes()[i]->cRecorde(), expected->score) << i;
                ASSERT_EQ(store->arrayRecordes()[i]->cNome(), expected->name) << i;
                if (model.current && model.list[i] == *model.current) {
                    ASSERT_EQ(store->arrayRecordes()[i], objects.value(*model.current)) << "the last match's mark";
                }
            }
            ASSERT_EQ(store->recordsNotice().isEmpty(), !model.trouble);
        }
        lock.reset();
        relaunch();
        store->loadAllRecordes();
        model.reload(false);
        ASSERT_EQ(storedRows(), model.fileRows());
        store.reset();
        counting.reset();
    }
}

} // namespace
