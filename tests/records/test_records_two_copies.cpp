// Two copies of the game on one records store, as a second launch on the same data
// folder or another program would make them: neither may take the place of a
// record the other wrote, whatever order their reloads and saves come in.
#include "RecordsFixture.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <algorithm>
#include <optional>

namespace {

class TwoCopies : public RecordsFixture {
protected:
    // One copy of the game: its own coordinator, context and records store, as a
    // process of its own opens them, on the shared settings file.
    std::unique_ptr<KVCoreDataManager> copy(int busyTimeoutMs = -1)
    {
        return std::make_unique<KVCoreDataManager>(
            openContext(busyTimeoutMs), std::make_shared<platform::IniUserDefaults>(settingsPath()), environment());
    }

    // The store as earlier versions of the game left it: the same tables and
    // columns, numbering rows by the highest one, at `version` (0: none written).
    void writeOlderStore(const QList<int32_t>& scores, int version = 1)
    {
        const QString name = platform::uniqueConnectionName("older");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(storePath());
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec("PRAGMA journal_mode = WAL"));
            const ObjectModel model = platform::mergedModelFromBundle();
            for (const EntityPtr& entity : model.entities()) {
                QStringList columns{"pk INTEGER PRIMARY KEY"};
                for (const AttributeDescription& a : entity->attributes())
                    columns.append(a.name + (a.type == AttributeType::String ? " TEXT" : " INTEGER"));
                ASSERT_TRUE(query.exec(QString("CREATE TABLE %1 (%2)").arg(entity->name(), columns.join(", "))));
            }
            ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
            for (int32_t score : scores) {
                ASSERT_TRUE(query.prepare("INSERT INTO Classico (cNome, cRecorde, cData) VALUES (?, ?, 0)"));
                query.addBindValue(QStringLiteral("seed %1").arg(score));
                query.addBindValue(score);
                ASSERT_TRUE(query.exec());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Runs one statement from outside the game; answers the first column of each row.
    QStringList outside(const QString& statement, const QVariantList& values = {})
    {
        QStringList rows;
        const QString name = platform::uniqueConnectionName("outside");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(storePath());
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.prepare(statement)) << statement.toStdString();
            for (const QVariant& value : values)
                query.addBindValue(value);
            EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
            while (query.next())
                rows.append(query.value(0).toString());
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }
};

// Copy A saves a poor match in the row after a full ranking; copy B's reload drops
// it and B's next match goes in; then A's player names A's poor record. B's match
// stays as B wrote it, and A's ranking shows B's match, not its own poor one, at
// the top.
TEST_F(TwoCopies, ARowFreedByOneCopyIsNeverTakenOverByTheOthersEdit)
{
    seed(descending(1000, 100));
    auto a = copy();
    a->loadAllRecordes();
    a->newClassicoWithScore(5);
    a->saveCoreData();
    ASSERT_FALSE(a->currentRecorde());

    auto b = copy();
    b->loadAllRecordes();
    ASSERT_FALSE(storedRows().contains("Put your name here 5"));
    b->newClassicoWithScore(7000);
    b->saveCoreData();

    a->currentClassico()->setCNome("Ann");
    a->saveCoreData();
    EXPECT_TRUE(a->recordsNotice().isEmpty());
    const QStringList rows = storedRows();
    EXPECT_EQ(rows.size(), 101);
    EXPECT_EQ(rows.front(), "Put your name here 7000");
    EXPECT_FALSE(rows.contains("Ann 5"));

    a->loadAllRecordes();
    ASSERT_EQ(a->arrayRecordes().size(), 100);
    EXPECT_EQ(a->arrayRecordes().front()->cRecorde(), 7000);
    EXPECT_EQ(a->arrayRecordes().front()->cNome(), "Put your name here");
    EXPECT_EQ(storedRows().front(), "Put your name here 7000");
}

// Another writer changes a record under this copy's feet, by a tool or a version
// that hands out row numbers itself: this copy's edit, made on what it read, goes
// nowhere, and its next reload shows the row as the file holds it.
TEST_F(TwoCopies, AnEditLandsOnlyOnTheRecordItWasReadFrom)
{
    const struct {
        const char* name;
        QStringList statements; // run from outside on the last record's row
    } cases[] = {
        {"renamed", {"UPDATE Classico SET cNome = 'Other' WHERE pk = ?"}},
        {"its number given to another record",
            {"DELETE FROM Classico WHERE pk = ?",
                "INSERT INTO Classico (pk, cNome, cRecorde, cData) VALUES (?, 'Other', 7000, 0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir fresh;
        dir.swap(fresh);
        seed(descending(100, 3));
        auto a = copy();
        a->loadAllRecordes();
        const ClassicoPtr last = a->arrayRecordes().back();
        const QString row = outside("SELECT pk FROM Classico WHERE cRecorde = 98").value(0);
        for (const QString& statement : c.statements)
            outside(statement, {row});
        last->setCNome("Ann");
        a->saveCoreData();
        EXPECT_TRUE(a->recordsNotice().isEmpty());
        EXPECT_FALSE(storedRows().join(',').contains("Ann"));
        EXPECT_EQ(outside("SELECT cNome FROM Classico WHERE pk = ?", {row}), QStringList{"Other"});
        a->loadAllRecordes();
        QStringList shown;
        for (const ClassicoPtr& r : a->arrayRecordes())
            shown.append(r->cNome());
        EXPECT_TRUE(shown.contains("Other"));
        EXPECT_FALSE(shown.contains("Ann"));
    }
}

// A's reload works out its trim while another program holds the store, so the trim
// waits for A's next save; B's best match is saved meanwhile. A's trim, when it
// goes in, weighs B's match as well and keeps it.
TEST_F(TwoCopies, ATrimWaitingForItsSaveKeepsWhatAnotherCopySavedMeanwhile)
{
    seed(descending(1000, 120));
    auto a = copy(0);
    {
        WriteLock lock(storePath());
        ASSERT_TRUE(lock.held());
        a->loadAllRecordes();
        ASSERT_EQ(a->arrayRecordes().size(), 100);
        ASSERT_FALSE(a->recordsNotice().isEmpty());
    }
    auto b = copy();
    b->newClassicoWithScore(7000);
    b->saveCoreData();

    a->saveCoreData();
    EXPECT_TRUE(a->recordsNotice().isEmpty());
    const QStringList expected = QStringList{"Put your name here 7000"} + [] {
        QStringList rows;
        for (int32_t score : descending(1000, 99))
            rows.append(QStringLiteral("seed %1 %1").arg(score));
        return rows;
    }();
    EXPECT_EQ(storedRows(), expected);
    a->loadAllRecordes();
    EXPECT_EQ(a->arrayRecordes().front()->cRecorde(), 7000);
    EXPECT_EQ(a->arrayRecordes().back()->cRecorde(), 902);
}

// A launch on a store that still has to be laid over, while another program writes
// to it: the records show at once, the wait is as short as a reload's, and the
// first save after the other program lets go lays the store over and goes in.
TEST_F(TwoCopies, ALaunchOnABusyOlderStoreShowsItsRecordsAndWaitsNoLongerThanAReload)
{
    for (int version : {0, 1}) {
        SCOPED_TRACE(version);
        QTemporaryDir fresh;
        dir.swap(fresh);
        writeOlderStore(descending(500, 100), version);
        std::unique_ptr<KVCoreDataManager> store;
        {
            WriteLock lock(storePath());
            ASSERT_TRUE(lock.held());
            QElapsedTimer waited;
            waited.start();
            store = copy();
            store->loadAllRecordes();
            EXPECT_LT(waited.elapsed(), 2 * platform::PersistentStoreCoordinator::kLayOverWaitMs + 1000);
            EXPECT_EQ(scoresOf(store->arrayRecordes()), descending(500, 100));
            EXPECT_TRUE(store->recordsNotice().isEmpty());

            store->newClassicoWithScore(3);
            EXPECT_FALSE(store->currentRecorde()) << "the ranking was there to compare with";
            store->newClassicoWithScore(900);
            EXPECT_EQ(store->currentIndex(), 0);
        }
        store->saveCoreData();
        EXPECT_TRUE(store->recordsNotice().isEmpty());
        EXPECT_EQ(storedRows().size(), 102);
        EXPECT_EQ(storedRows().front(), "Put your name here 900");
        EXPECT_EQ(outside("PRAGMA user_version"), QStringList{"2"});
    }
}

// The store laid over for numbering rows once is the same store to the versions
// players already have: the same tables, columns, types and row numbers, and a
// row written the old way (no number given) still never takes a freed number.
TEST_F(TwoCopies, TheLaidOverStoreReadsAndWritesAsTheOlderOneDid)
{
    writeOlderStore(descending(500, 3));
    const QStringList before = outside("SELECT pk || ' ' || cNome FROM Classico ORDER BY pk");
    const QStringList columns = outside("SELECT name || ' ' || type || ' ' || pk FROM pragma_table_info('Classico')");
    auto store = copy();
    store->loadAllRecordes();
    EXPECT_EQ(outside("SELECT pk || ' ' || cNome FROM Classico ORDER BY pk"), before);
    EXPECT_EQ(outside("SELECT name || ' ' || type || ' ' || pk FROM pragma_table_info('Classico')"), columns);
    for (const char* table : {"VSTime", "Parametros"})
        EXPECT_EQ(outside("SELECT count(*) FROM sqlite_master WHERE name = ?", {table}), QStringList{"1"});

    outside("DELETE FROM Classico WHERE pk = 3");
    outside("INSERT INTO Classico (cNome, cRecorde, cData) VALUES ('older', 1, 0)");
    EXPECT_EQ(outside("SELECT pk FROM Classico WHERE cNome = 'older'"), QStringList{"4"});
}

// A small model of two copies on one store, written for this test: every record
// either copy made, with its score (all differ) and the names it has had.
struct MadeRecord {
    QString name;      // as its copy last set it
    QString savedName; // as its copy last saved it
    int32_t score;
    int copy;
    bool saved = false;
};

// Two copies interleave matches, saves, renames, reloads and trims that wait for
// their save. After every step, each of the best 100 records made so far is in the
// file under the name its copy last saved, or still waits in its copy; no row ever
// holds one record's score under another's name; each ranking shows records as they
// are. At the end, the file is just the best 100.
TEST_F(TwoCopies, RandomInterleavingKeepsEveryRecordThatBelongsInTheBestHundred)
{
    for (const quint32 seedValue : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seedValue);
        QTemporaryDir fresh;
        dir.swap(fresh);
        QRandomGenerator random(seedValue);
        QList<int32_t> scores;
        for (int32_t s = 1; s <= 5000; ++s)
            scores.append(s);
        std::shuffle(scores.begin(), scores.end(), random);
        qsizetype nextScore = 0;

        QHash<int32_t, MadeRecord> made; // by score
        const QList<int32_t> seeded = scores.mid(0, 95);
        nextScore = seeded.size();
        seed(seeded);
        for (int32_t s : seeded)
            made.insert(s, {QStringLiteral("seed %1").arg(s), QStringLiteral("seed %1").arg(s), s, -1, true});

        std::unique_ptr<KVCoreDataManager> copies[2] = {copy(), copy()};
        for (int step = 0; step < 260; ++step) {
            const int who = int(random.bounded(2));
            KVCoreDataManager& store = *copies[who];
            const int roll = int(random.bounded(100));
            QString what;
            // Every change the copy made is in the file now.
            auto written = [&] {
                for (MadeRecord& r : made) {
                    if (r.copy == who) {
                        r.saved = true;
                        r.savedName = r.name;
                    }
                }
            };
            if (roll < 35) {
                const int32_t score = scores[nextScore++];
                const QString name = QStringLiteral("%1%2").arg(QChar('A' + who)).arg(score);
                what = QStringLiteral("match %1").arg(score);
                store.newClassicoWithScore(score);
                store.currentClassico()->setCNome(name);
                made.insert(score, {name, {}, score, who});
            } else if (roll < 55) {
                what = "save";
                store.saveCoreData();
                ASSERT_TRUE(store.recordsNotice().isEmpty());
                written();
            } else if (roll < 70) {
                what = "rename";
                if (const ClassicoPtr& current = store.currentClassico()) {
                    const QString name
                        = QStringLiteral("%1%2 r%3").arg(QChar('A' + who)).arg(current->cRecorde()).arg(step);
                    current->setCNome(name);
                    made[current->cRecorde()].name = name;
                }
            } else if (roll < 88) {
                what = "reload";
                store.loadAllRecordes();
                // A reload saves only when it trims, and then writes everything.
                if (!store.context()->hasChanges())
                    written();
            } else {
                what = "trim waiting for its save";
                ContextError error;
                ASSERT_GE(store.context()->deleteAllBeyond({"Classico", "cRecorde", false, 100}, &error), 0);
            }
            SCOPED_TRACE(QStringLiteral("step %1: copy %2 %3").arg(step).arg(who).arg(what).toStdString());

            QList<int32_t> all = made.keys();
            std::sort(all.begin(), all.end(), std::greater<>());
            QHash<int32_t, QString> inFile;
            for (const QString& row : storedRows()) {
                const qsizetype space = row.lastIndexOf(' ');
                const int32_t score = row.mid(space + 1).toInt();
                ASSERT_TRUE(made.contains(score)) << row.toStdString();
                const MadeRecord& r = made[score];
                ASSERT_EQ(row.section(' ', 0, 0), r.savedName.section(' ', 0, 0)) << "another record's row";
                inFile.insert(score, row.left(space));
            }
            for (qsizetype i = 0; i < std::min<qsizetype>(100, all.size()); ++i) {
                const MadeRecord& r = made[all[i]];
                if (!r.saved)
                    continue;
                ASSERT_TRUE(inFile.contains(r.score)) << "lost: " << r.savedName.toStdString() << ' ' << r.score;
                ASSERT_EQ(inFile[r.score], r.savedName);
            }
            for (const auto& current : copies) {
                for (const ClassicoPtr& shown : current->arrayRecordes()) {
                    ASSERT_TRUE(made.contains(shown->cRecorde()));
                    ASSERT_EQ(shown->cNome().section(' ', 0, 0), made[shown->cRecorde()].name.section(' ', 0, 0))
                        << shown->cRecorde();
                }
            }
        }
        for (int who : {0, 1})
            copies[who]->saveCoreData();
        for (MadeRecord& r : made)
            r.savedName = r.name;
        copies[0]->loadAllRecordes();
        QList<int32_t> all = made.keys();
        std::sort(all.begin(), all.end(), std::greater<>());
        QStringList expected;
        for (qsizetype i = 0; i < std::min<qsizetype>(100, all.size()); ++i)
            expected.append(made[all[i]].savedName + ' ' + QString::number(all[i]));
        EXPECT_EQ(storedRows(), expected);
    }
}

} // namespace
