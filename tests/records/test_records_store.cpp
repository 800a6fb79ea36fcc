/*
 * Checks the records store against a SQLite file in a temporary folder. It covers where a new
 * match's score is ranked, how a reload trims the list back to its best hundred, how the player's
 * name survives the settings and the store, and what happens when fetching or saving fails. Most
 * tests seed scores first, build a store with makeStore, then call loadAllRecordes before
 * newClassicoWithScore, so the ranking is read from the file before the new score is placed. The
 * fixture's counting context tallies saves and logged collects log lines, which prove a reload
 * saved exactly once or failed with one message.
 */
#include "RecordsFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <numeric>

namespace {

using Records = RecordsFixture;

// A fresh settings file gets the placeholder written under the UserName key with UserCheck set,
// read back through a separate IniUserDefaults. A name given to atualizarDefaultName is what the
// next store starts with.
TEST_F(Records, FirstLaunchStoresThePlaceholderAndLaterLaunchesReadTheName)
{
    auto store = makeStore();
    EXPECT_EQ(store->defaultUserName(), "Put your name here");
    {
        platform::IniUserDefaults reread(settingsPath());
        EXPECT_EQ(reread.valueForKey("galdrent.Mirrel.UserName").toString(), "Put your name here");
        EXPECT_TRUE(reread.boolForKey("galdrent.Mirrel.UserCheck"));
    }
    store->newClassicoWithScore(10);
    EXPECT_EQ(store->currentClassico()->cNome(), "Put your name here");

    store->atualizarDefaultName("Ana");
    auto again = makeStore();
    EXPECT_EQ(again->defaultUserName(), "Ana");
}

// With nothing stored, any positive score is a record at row zero, and the shown list holds that
// very match object.
TEST_F(Records, EmptyStoreTakesTheFirstPositiveScoreAtRowZero)
{
    auto store = makeStore();
    store->loadAllRecordes();
    EXPECT_TRUE(store->arrayRecordes().isEmpty());
    store->newClassicoWithScore(10);
    EXPECT_TRUE(store->currentRecorde());
    EXPECT_EQ(store->currentIndex(), 0);
    ASSERT_EQ(store->arrayRecordes().size(), 1);
    EXPECT_EQ(store->arrayRecordes()[0], store->currentClassico());
    // The match date must equal the fixture's clock value.
    EXPECT_EQ(store->currentClassico()->cData(), clock);
}

// Zero and negative scores are never records and leave the shown list at its one entry, yet each
// is saved. The reload then lists them after 50 in the order stored, and the last one, -5, is
// still the current match object.
TEST_F(Records, ScoreOfZeroOrLessNeverEntersTheListButIsStored)
{
    seed({50});
    auto store = makeStore();
    store->loadAllRecordes();
    for (int32_t score : {0, -5}) {
        store->newClassicoWithScore(score);
        EXPECT_FALSE(store->currentRecorde()) << score;
        EXPECT_EQ(store->currentIndex(), 0);
        EXPECT_EQ(store->arrayRecordes().size(), 1);
        store->saveCoreData();
    }
    store->loadAllRecordes();
    ASSERT_EQ(scoresOf(store->arrayRecordes()), (QList<int32_t>{50, 0, -5}));
    EXPECT_EQ(store->arrayRecordes()[2], store->currentClassico());
}

// Scores compare as signed 32-bit numbers when a new record finds its row: a
// stored score below zero (kept by an earlier match) ranks below every positive one,
// and the largest score above every other.
struct SignedCase {
    const char* name;
    QList<int32_t> stored;
    int32_t score;
    int32_t row;
    QList<int32_t> ranking;
};

// Lets GoogleTest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const SignedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordsSigned : public RecordsFixture, public ::testing::WithParamInterface<SignedCase> { };

TEST_P(RecordsSigned, ANewRecordFindsItsRowBySignedComparison)
{
    const SignedCase& c = GetParam();
    seed(c.stored);
    auto store = makeStore();
    store->loadAllRecordes();
    store->newClassicoWithScore(c.score);
    EXPECT_TRUE(store->currentRecorde());
    EXPECT_EQ(store->currentIndex(), c.row);
    EXPECT_EQ(scoresOf(store->arrayRecordes()), c.ranking);
}

// Traced: 10 among {50, -5} beats only -5, so row 1. 1 beats INT32_MIN, so row 0. INT32_MAX ties
// the stored INT32_MAX, goes after it at row 1 and stays ahead of -1. The last lambda names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(Records, RecordsSigned,
    ::testing::Values(SignedCase{"AboveANegativeScore", {50, -5}, 10, 1, {50, 10, -5}},
        SignedCase{"AboveTheSmallestScore", {INT32_MIN}, 1, 0, {1, INT32_MIN}},
        SignedCase{"TheLargestAfterItsEqualAboveMinusOne", {INT32_MAX, -1}, INT32_MAX, 1, {INT32_MAX, INT32_MAX, -1}}),
    [](const ::testing::TestParamInfo<SignedCase>& info) { return std::string(info.param.name); });

// A new 300 among {500, 300, 300, 100} goes after both stored 300s, at row 3, not before them.
TEST_F(Records, EqualScoreGoesAfterEveryEqualOne)
{
    seed({500, 300, 300, 100});
    auto store = makeStore();
    store->loadAllRecordes();
    store->newClassicoWithScore(300);
    EXPECT_TRUE(store->currentRecorde());
    EXPECT_EQ(store->currentIndex(), 3);
    EXPECT_EQ(scoresOf(store->arrayRecordes()), (QList<int32_t>{500, 300, 300, 300, 100}));

    // The store keeps that order: the new record still sits after the older 300s.
    store->saveCoreData();
    // After the save and reload, row 3 is still the current match object, so the file kept the
    // order and the reload reused the object.
    store->loadAllRecordes();
    EXPECT_EQ(store->arrayRecordes()[3], store->currentClassico());
}

// With 99 stored the list is not full, so even a score of 1 is a record, taking row 99 as the
// hundredth.
TEST_F(Records, NinetyNineRecordsTakeTheLowestAsTheHundredth)
{
    seed(descending(1000, 99));
    auto store = makeStore();
    store->loadAllRecordes();
    store->newClassicoWithScore(1);
    EXPECT_TRUE(store->currentRecorde());
    EXPECT_EQ(store->currentIndex(), 99);
    EXPECT_EQ(store->arrayRecordes().size(), 100);
}

// With a hundred listed, a score must beat the lowest, 901, to enter. 901 ties and 5 is lower, so
// neither is a record, yet both are saved, leaving 102 in the file.
TEST_F(Records, FullListRefusesALowerOrEqualScoreAndTheNextReloadDropsIt)
{
    seed(descending(1000, 100)); // lowest is 901
    auto store = makeStore();
    store->loadAllRecordes();
    for (int32_t score : {901, 5}) {
        store->newClassicoWithScore(score);
        EXPECT_FALSE(store->currentRecorde()) << score;
        EXPECT_EQ(store->currentIndex(), 0);
        EXPECT_EQ(store->arrayRecordes().size(), 100);
        store->saveCoreData();
    }
    EXPECT_EQ(storedScores().size(), 102);

    // Resetting the tally shows the reload itself makes exactly one save, the one that deletes the
    // two extra rows.
    counting->saves = 0;
    store->loadAllRecordes();
    EXPECT_EQ(counting->saves, 1);
    EXPECT_EQ(scoresOf(store->arrayRecordes()), descending(1000, 100));
    EXPECT_EQ(storedScores(), descending(1000, 100));
}

// Ranked from 1000 down to 901, a 950 lands after the 51 scores of 950 and above, at row 51, and
// the list grows to 101 instead of dropping its lowest.
TEST_F(Records, FullListGrowsPastAHundredUntilTheNextReloadTrimsWithOneSave)
{
    seed(descending(1000, 100));
    auto store = makeStore();
    store->loadAllRecordes();

    store->newClassicoWithScore(950);
    EXPECT_TRUE(store->currentRecorde());
    EXPECT_EQ(store->currentIndex(), 51);
    EXPECT_EQ(store->arrayRecordes().size(), 101);
    store->saveCoreData();
    const ClassicoPtr first = store->currentClassico();

    // A restart from the end screen, without a reload in between.
    store->newClassicoWithScore(2000);
    // 2000 beats every score, so row 0, and the list reaches 102 with no reload in between.
    EXPECT_EQ(store->currentIndex(), 0);
    EXPECT_EQ(store->arrayRecordes().size(), 102);
    store->saveCoreData();

    // The reload keeps the first 100 of 102: 902 and 901 go, the earlier 950 shifts to row 52
    // behind 2000, and 903 becomes the last, all in one save.
    counting->saves = 0;
    store->loadAllRecordes();
    EXPECT_EQ(counting->saves, 1);
    ASSERT_EQ(store->arrayRecordes().size(), 100);
    EXPECT_EQ(store->arrayRecordes()[0], store->currentClassico());
    EXPECT_EQ(store->arrayRecordes()[52], first);
    EXPECT_EQ(store->arrayRecordes().back()->cRecorde(), 903);
    EXPECT_EQ(storedScores().size(), 100);
    EXPECT_FALSE(storedScores().contains(901));
}

// An overgrown store with ties: record i (in the order stored) scores
// 1000 - ((i * 37) mod count) / 8, so each score is shared by up to 8 records stored
// far apart, and the 100th place falls inside a group of equal scores.
struct StoredRecord {
    int32_t score;
    QString name;
};

// For 150 records, i*37 mod 150 visits 0..149 once each, as 37 and 150 share no factor. Scores run
// from 1000 down to 982 in groups of eight (six for 982), and places 97 to 104 all hold 988.
QList<StoredRecord> overgrown(int count)
{
    QList<StoredRecord> records;
    for (int i = 0; i < count; ++i)
        records.append({1000 - (i * 37 % count) / 8, QStringLiteral("R%1").arg(i)});
    return records;
}

// The ranking as the player has always seen it, worked out here on its own: best
// score first, equal scores in the order they were stored, unsaved ones after them.
QStringList bestHundred(QList<StoredRecord> records)
{
    // A stable sort on score alone keeps stored order among equals, so an unsaved record appended
    // last falls after every stored equal one.
    std::stable_sort(
        records.begin(), records.end(), [](const StoredRecord& a, const StoredRecord& b) { return a.score > b.score; });
    QStringList names;
    for (qsizetype i = 0; i < std::min<qsizetype>(100, records.size()); ++i)
        names.append(records[i].name);
    return names;
}

QStringList namesOf(const QList<ManagedObjectPtr>& objects)
{
    QStringList names;
    // Assumes each object is a Classico; only Classico fetches reach it here.
    for (const ManagedObjectPtr& o : objects)
        names.append(std::static_pointer_cast<Classico>(o)->cNome());
    return names;
}

struct TrimCase {
    const char* name;
    int stored;
    int32_t unsaved; // the score of a match ended before the reload, not yet saved; 0: none
};

class TrimFixture : public RecordsFixture {
protected:
    // Writes straight through a new context, bypassing the store under test, and fails the test at
    // once if that save does not work.
    void seedRecords(const QList<StoredRecord>& records)
    {
        auto context = openContext();
        for (const StoredRecord& r : records) {
            auto record = std::dynamic_pointer_cast<Classico>(context->insertObject("Classico"));
            record->setCNome(r.name);
            record->setCRecorde(r.score);
        }
        ContextError error;
        ASSERT_TRUE(context->save(&error)) << error.description.toStdString();
    }

    // Every record in the store, best first, read by a fresh context.
    QStringList storedNames()
    {
        // A fresh context reads the file, so only what was saved counts, not what another context
        // holds pending.
        ContextError error;
        return namesOf(openContext()->fetch({"Classico", "cRecorde", false}, &error));
    }
};

class RecordsTrim : public TrimFixture, public ::testing::WithParamInterface<TrimCase> { };

// The expected ranking is built with bestHundred before the reload. The test then checks the shown
// list and the file, and that a reload over 100 saves exactly once and leaves nothing pending.
TEST_P(RecordsTrim, KeepsTheBestHundredWithTiesInTheirOrder)
{
    const TrimCase c = GetParam();
    QList<StoredRecord> records = overgrown(c.stored);
    seedRecords(records);
    auto store = makeStore();
    // Set before the match is made, so the unsaved match carries the name unsaved and can be found
    // in the expected list.
    store->atualizarDefaultName(QStringLiteral("unsaved"));
    if (c.unsaved != 0) {
        store->newClassicoWithScore(c.unsaved);
        records.append({c.unsaved, QStringLiteral("unsaved")});
    }
    const QStringList expected = bestHundred(records);

    store->loadAllRecordes();
    QStringList shown;
    for (const ClassicoPtr& r : store->arrayRecordes())
        shown.append(r->cNome());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(counting->saves, records.size() > 100 ? 1 : 0);
    EXPECT_FALSE(counting->hasChanges());
    EXPECT_EQ(storedNames(), expected);
    // When the unsaved match survives the trim, the shown entry must be the current match object
    // itself.
    if (c.unsaved != 0 && expected.contains("unsaved")) {
        EXPECT_EQ(store->arrayRecordes()[expected.indexOf("unsaved")], store->currentClassico());
    }

    // The next match takes its place among the kept ones as before: after every equal score.
    const int32_t next = store->arrayRecordes()[49]->cRecorde();
    const auto atLeast = std::count_if(store->arrayRecordes().cbegin(), store->arrayRecordes().cend(),
        [&](const ClassicoPtr& r) { return r->cRecorde() >= next; });
    store->newClassicoWithScore(next);
    EXPECT_TRUE(store->currentRecorde());
    EXPECT_EQ(store->currentIndex(), atLeast);
}

// With 101 stored the five 988s sit at the bottom, so an unsaved 988 is the 102nd and is trimmed.
// With 100 stored, an unsaved 1 makes 101 and is the one dropped.
INSTANTIATE_TEST_SUITE_P(Records, RecordsTrim,
    ::testing::Values(TrimCase{"ties", 150, 0},
        // 988 is the score shared across the 100th place.
        TrimCase{"unsavedTiesAtTheHundredth", 150, 988}, TrimCase{"unsavedBest", 150, 5000},
        TrimCase{"unsavedTiesJustPastAHundred", 101, 988}, TrimCase{"unsavedLowestPastAHundred", 100, 1},
        TrimCase{"thousand", 1000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever is pending in the context, the first 100 of a limited fetch and of a trim
// are the first 100 of a full fetch, and the trim leaves exactly those in the store.
using ContextTrim = TrimFixture;

// Each situation starts from 150 fresh stored records and changes the context without saving. The
// first 100 of a full fetch afterwards is the reference that the limited fetch, the trim and the
// saved file must all match.
TEST_F(ContextTrim, FrontOfTheOrderWithChangesPending)
{
    using Change = std::function<void(ObjectContext&, const QList<ManagedObjectPtr>&)>;
    auto record = [](const ManagedObjectPtr& o) { return std::static_pointer_cast<Classico>(o); };
    const FetchRequest all{"Classico", "cRecorde", false};
    const FetchRequest front{"Classico", "cRecorde", false, 100};
    const QList<std::pair<const char*, Change>> situations{
        {"nothing pending", [](ObjectContext&, const QList<ManagedObjectPtr>&) {}},
        {"deletes in the front",
            [](ObjectContext& context, const QList<ManagedObjectPtr>& stored) {
                // Removing four leaves 146, so the trim must delete 46.
                for (int i : {0, 50, 99, 120})
                    context.deleteObject(stored[i]);
            }},
        {"the last risen to the top",
            [&](ObjectContext&, const QList<ManagedObjectPtr>& stored) { record(stored.back())->setCRecorde(2000); }},
        {"the first sunk to the bottom",
            [&](ObjectContext&, const QList<ManagedObjectPtr>& stored) { record(stored.front())->setCRecorde(-1); }},
        {"the hundredth renamed",
            [&](ObjectContext&, const QList<ManagedObjectPtr>& stored) { record(stored[99])->setCNome("renamed"); }},
        {"unsaved among the ties",
            [&](ObjectContext& context, const QList<ManagedObjectPtr>&) {
                auto unsaved = record(context.insertObject("Classico"));
                unsaved->setCNome("unsaved");
                unsaved->setCRecorde(988);
            }},
        {"trimmed to 120 first",
            [](ObjectContext& context, const QList<ManagedObjectPtr>&) {
                ContextError error;
                // Trimming 150 to 120 deletes 30, so the later trim to 100 meets a context already
                // trimmed but not saved.
                EXPECT_EQ(context.deleteAllBeyond({"Classico", "cRecorde", false, 120}, &error), 30);
            }},
    };
    for (const auto& [name, change] : situations) {
        SCOPED_TRACE(name);
        QTemporaryDir fresh;
        dir.swap(fresh);
        seedRecords(overgrown(150));
        auto context = openContext();
        ContextError error;
        change(*context, context->fetch(all, &error));
        const QList<ManagedObjectPtr> everything = context->fetch(all, &error);
        const QList<ManagedObjectPtr> best = everything.mid(0, 100);

        EXPECT_EQ(context->fetch(front, &error), best);
        // deleteAllBeyond returns how many it removed: everything past the first 100.
        EXPECT_EQ(context->deleteAllBeyond(front, &error), everything.size() - 100);
        EXPECT_EQ(context->fetch(all, &error), best);
        EXPECT_EQ(context->fetch(front, &error), best);
        ASSERT_TRUE(context->save(&error)) << error.description.toStdString();
        EXPECT_FALSE(context->hasChanges());
        EXPECT_EQ(context->fetch(all, &error), best);
        EXPECT_EQ(storedNames(), namesOf(best));
        // A second trim after the save finds nothing beyond 100 and leaves no changes.
        EXPECT_EQ(context->deleteAllBeyond(front, &error), 0);
        EXPECT_FALSE(context->hasChanges());
    }
}

// A context that offers only the four plain operations trims through them all the same.
TEST_F(ContextTrim, PlainContextTrimsObjectByObject)
{
    // Overrides only the pure operations and forwards them to a real context, so deleteAllBeyond
    // runs the ObjectContext base version on top of them.
    struct Plain : ObjectContext {
        std::shared_ptr<ObjectContext> inner;
        QList<ManagedObjectPtr> fetch(const FetchRequest& r, ContextError* e) override { return inner->fetch(r, e); }
        ManagedObjectPtr insertObject(const QString& entity) override { return inner->insertObject(entity); }
        void deleteObject(const ManagedObjectPtr& o) override { inner->deleteObject(o); }
        bool save(ContextError* e) override { return inner->save(e); }
        bool hasChanges() const override { return inner->hasChanges(); }
    } plain;
    plain.inner = openContext();
    seedRecords(overgrown(150));
    ContextError error;
    // 150 records trimmed to 100 deletes 50.
    EXPECT_EQ(plain.deleteAllBeyond({"Classico", "cRecorde", false, 100}, &error), 50);
    ASSERT_TRUE(plain.save(&error)) << error.description.toStdString();
    EXPECT_EQ(storedNames(), bestHundred(overgrown(150)));
}

// Counts of 0, 37 and 100 each run on a freshly swapped temporary folder. Two reloads in a row
// must not save and must keep the count.
TEST_F(Records, ReloadOfAHundredOrFewerDeletesNothingAndDoesNotSave)
{
    for (int count : {0, 37, 100}) {
        QTemporaryDir fresh;
        dir.swap(fresh);
        seed(descending(500, count));
        auto store = makeStore();
        store->loadAllRecordes();
        store->loadAllRecordes();
        EXPECT_EQ(counting->saves, 0) << count;
        EXPECT_EQ(store->arrayRecordes().size(), count);
    }
}

// A reload before saving still shows the unsaved 20 between 30 and 10, as the very object
// newClassicoWithScore made.
TEST_F(Records, UnsavedRecordsShowInAReloadAsTheSameObject)
{
    seed({30, 10});
    auto store = makeStore();
    store->loadAllRecordes();
    store->newClassicoWithScore(20);
    const ClassicoPtr current = store->currentClassico();
    store->loadAllRecordes();
    EXPECT_EQ(scoresOf(store->arrayRecordes()), (QList<int32_t>{30, 20, 10}));
    EXPECT_EQ(store->arrayRecordes()[1], current);

    // Saving and reloading keeps the very object too.
    store->saveCoreData();
    store->loadAllRecordes();
    EXPECT_EQ(store->arrayRecordes()[1], current);
    // Only saveCoreData saved; neither reload of three records did.
    EXPECT_EQ(counting->saves, 1);
}

// The coordinator has no store added, so the fetch fails with one log line and an empty list. A 5
// then ranks first at row 0, even though 900 and 800 are in the file.
TEST_F(Records, AFailedFetchLogsAndGivesAnEmptyListSoTheNextScoreIsFirst)
{
    seed({900, 800});
    auto noStore = std::make_shared<platform::ManagedObjectContext>();
    noStore->setPersistentStoreCoordinator(
        std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle()));
    KVCoreDataManager store(noStore, std::make_shared<platform::IniUserDefaults>(settingsPath()), environment());
    store.loadAllRecordes();
    EXPECT_TRUE(store.arrayRecordes().isEmpty());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0], "The records store is not open");
    store.newClassicoWithScore(5);
    EXPECT_TRUE(store.currentRecorde());
    EXPECT_EQ(store.currentIndex(), 0);
}

TEST_F(Records, AFailedSaveLogsAndItsChangesGoWithTheNextSave)
{
    seed(descending(1000, 101));
    auto store = makeStore();
    {
        // A second connection adds a trigger that aborts any delete from Classico with the message
        // disk is full.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "refuse");
        db.setDatabaseName(storePath());
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(
            "CREATE TRIGGER refuse BEFORE DELETE ON Classico BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
        db.close();
    }
    // Removed only once db has gone out of scope, so the named connection is no longer in use.
    QSqlDatabase::removeDatabase("refuse");

    // 5000 makes 102 in the context, so the reload trims two and its save hits the trigger.
    store->newClassicoWithScore(5000);
    store->loadAllRecordes(); // trims 2 and saves: refused
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("disk is full")) << logged[0].toStdString();
    EXPECT_EQ(store->arrayRecordes().size(), 100);
    EXPECT_EQ(storedScores().size(), 101); // nothing of the failed save reached the file

    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "allow");
        db.setDatabaseName(storePath());
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("DROP TRIGGER refuse");
        db.close();
    }
    QSqlDatabase::removeDatabase("allow");
    // With the trigger gone, the next save carries the pending deletes and the 5000. The file
    // holds 100 rows with 5000 first, and no new line is logged.
    store->saveCoreData();
    EXPECT_EQ(logged.size(), 1);
    ASSERT_EQ(storedScores().size(), 100);
    EXPECT_EQ(storedScores().front(), 5000);
}

// Whatever the player types comes back exactly, from the settings and from the store.
TEST_F(Records, PlayerNameIsKeptExactlyWhateverItHolds)
{
    // One store sets each name, plays a match with it and saves. A second store then reads the
    // name back from the settings and from the file; the inner block ends the first store before
    // the second opens. The last entry holds a NUL in its middle, with its length of 10 given
    // explicitly.
    const QList<QString> names{
        QString(),
        "O'Brien \"the quick\"",
        "Robert'); DROP TABLE Classico;--",
        "%1 %s %@ %n",
        QString::fromUtf8("🎮 Zoë 👩‍👩‍👧"),
        QString::fromUtf8("שלום עולם \u202Eevil"),
        "line one\nline two\r\n\ttab",
        "[General]\nkey=value ; not a comment \\ backslash",
        "<img src=x onerror=alert(1)>",
        "  spaced  ",
        QString(10000, QChar('w')),
        QString::fromUtf8("nul\0inside", 10),
    };
    for (const QString& name : names) {
        QTemporaryDir fresh;
        dir.swap(fresh);
        {
            auto store = makeStore();
            store->atualizarDefaultName(name);
            store->newClassicoWithScore(42);
            store->saveCoreData();
        }
        auto reopened = makeStore();
        // left(40) keeps the failure message short for the 10000-character name.
        EXPECT_EQ(reopened->defaultUserName(), name) << name.left(40).toStdString();
        reopened->loadAllRecordes();
        ASSERT_EQ(reopened->arrayRecordes().size(), 1);
        EXPECT_EQ(reopened->arrayRecordes()[0]->cNome(), name) << name.left(40).toStdString();
    }
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
}

// INT32_MAX, 1 and INT32_MIN keep their signed order after a reload in a new store. The last
// match's date reads back equal to the one it was saved with.
TEST_F(Records, DatesAndExtremeScoresSurviveTheStore)
{
    auto store = makeStore();
    for (int32_t score : {INT32_MAX, 1, INT32_MIN}) {
        store->newClassicoWithScore(score);
        store->saveCoreData();
    }
    const QDateTime last = store->currentClassico()->cData();
    auto again = makeStore();
    again->loadAllRecordes();
    EXPECT_EQ(scoresOf(again->arrayRecordes()), (QList<int32_t>{INT32_MAX, 1, INT32_MIN}));
    EXPECT_EQ(again->arrayRecordes()[2]->cData(), last);
}

} // namespace

namespace {

// A context with no schema at all (the bundle lost it) still lets a match end.
TEST_F(Records, WithoutASchemaAMatchStillEndsWithARecordThatIsNotKept)
{
    // With an empty ObjectModel the Classico fetch and save both fail. The store must still hand
    // back a current match of 12, ranked as a record.
    auto context = std::make_shared<platform::ManagedObjectContext>();
    context->setPersistentStoreCoordinator(std::make_shared<platform::PersistentStoreCoordinator>(ObjectModel()));
    KVCoreDataManager store(context, std::make_shared<platform::IniUserDefaults>(settingsPath()), environment());
    store.loadAllRecordes();
    store.newClassicoWithScore(12);
    ASSERT_TRUE(store.currentClassico());
    EXPECT_EQ(store.currentClassico()->cRecorde(), 12);
    EXPECT_TRUE(store.currentRecorde());
    store.saveCoreData();
    EXPECT_EQ(logged.size(), 2); // the failed fetch and the record that could not be stored
}

} // namespace
