/*
 * Drives the storage layer end to end against a real SQLite file in a temporary folder. Each test
 * opens one or more contexts over the same path through the fixture, then inserts, changes and
 * deletes records. A freshly opened context is the test's view of what is on disk, because pending
 * changes stay in memory until save writes them together. Other tests open the file through a
 * separate named Qt SQL connection to add a trigger, hold the write lock or plant a mismatched
 * table, then check how opening, saving and moving a store aside respond.
 */
#include "platform/storage/ManagedObjectContext.h"
#include "platform/storage/PersistentStoreCoordinator.h"
#include "rules/records/Classico.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, so every open() in a test reaches the same store file
// and no two tests share one.
class ObjectContextTest : public ::testing::Test {
protected:
    // Builds a fresh coordinator and context on every call, so two calls in one test give two
    // independent contexts over one file. Returns null when the store cannot be added, with the
    // reason in error if one is passed.
    std::shared_ptr<platform::ManagedObjectContext> open(const ObjectModel& model, ContextError* error = nullptr)
    {
        auto coordinator = std::make_shared<platform::PersistentStoreCoordinator>(model);
        // addSqliteStore always gets somewhere to write its reason, even when the caller does not
        // want it.
        ContextError ignored;
        if (!coordinator->addSqliteStore(path(), error ? error : &ignored))
            return nullptr;
        auto context = std::make_shared<platform::ManagedObjectContext>();
        context->setPersistentStoreCoordinator(coordinator);
        return context;
    }
    // Opens with the model merged from the bundle.
    std::shared_ptr<platform::ManagedObjectContext> open() { return open(platform::mergedModelFromBundle()); }

    // Inserts a Classico record that stays pending until a save. Its date is a fixed base plus the
    // score, so each record gets a distinct, repeatable date.
    ClassicoPtr add(ObjectContext& context, const QString& name, int32_t score)
    {
        // The cast relies on the context creating a Classico for the entity name "Classico".
        auto record = std::dynamic_pointer_cast<Classico>(context.insertObject("Classico"));
        record->setCNome(name);
        record->setCRecorde(score);
        record->setCData(QDateTime::fromSecsSinceEpoch(1700000000 + score, Qt::UTC));
        return record;
    }

    // Lists names by cRecorde, highest first: scores 10, 90 and 50 give high, middle, low. Fetch
    // errors are not checked, so a failed fetch shows up only as a wrong or empty list.
    QStringList names(ObjectContext& context)
    {
        ContextError error;
        QStringList result;
        for (const ManagedObjectPtr& o : context.fetch({"Classico", "cRecorde", false}, &error))
            result.append(o->value("cNome").toString());
        return result;
    }

    // The store lives inside dir, so it is removed together with the fixture.
    QString path() const { return dir.filePath("dbDownloads.sqlite"); }
    QTemporaryDir dir;
};

TEST_F(ObjectContextTest, PendingChangesShowInFetchesAndSaveWritesThemAllAtOnce)
{
    auto context = open();
    ASSERT_TRUE(context);
    auto low = add(*context, "low", 10);
    auto high = add(*context, "high", 90);
    add(*context, "middle", 50);
    EXPECT_EQ(names(*context), (QStringList{"high", "middle", "low"}));
    EXPECT_TRUE(names(*open()).isEmpty()); // nothing on disk before the save

    ContextError error;
    ASSERT_TRUE(context->save(&error));
    EXPECT_FALSE(context->hasChanges());
    // After the first save these edits are pending again. In this context high is gone and low at
    // 70 ranks above new at 60 and middle at 50, while a fresh context still reads the saved
    // order.
    context->deleteObject(high);
    low->setCRecorde(70);
    add(*context, "new", 60);
    EXPECT_EQ(names(*context), (QStringList{"low", "new", "middle"}));
    EXPECT_EQ(names(*open()), (QStringList{"high", "middle", "low"}));
    ASSERT_TRUE(context->save(&error));
    EXPECT_EQ(names(*open()), (QStringList{"low", "new", "middle"}));
}

// Each row must map to one object per context. The ascending score fetch gives a, b and the
// descending name fetch gives b, a, and the matching entries must be the very same pointers.
TEST_F(ObjectContextTest, EachStoredRowIsOneObjectForTheContextsLife)
{
    {
        auto writer = open();
        add(*writer, "a", 1);
        add(*writer, "b", 2);
        ContextError error;
        ASSERT_TRUE(writer->save(&error));
    }
    auto context = open();
    ContextError error;
    const auto first = context->fetch({"Classico", "cRecorde", true}, &error);
    const auto second = context->fetch({"Classico", "cNome", false}, &error);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0], second[1]);
    EXPECT_EQ(first[1], second[0]);

    // An inserted object keeps its identity through its save.
    auto inserted = add(*context, "c", 3);
    ASSERT_TRUE(context->save(&error));
    // c has the highest score, 3, so the first row of a descending fetch after the save must be
    // the same pointer that add returned.
    EXPECT_EQ(context->fetch({"Classico", "cRecorde", false}, &error)[0], inserted);
}

TEST_F(ObjectContextTest, AFailedSaveWritesNothingAndKeepsItsChangesPending)
{
    auto context = open();
    auto doomed = add(*context, "doomed", 5);
    ContextError error;
    ASSERT_TRUE(context->save(&error));
    {
        // A second named connection writes a trigger straight into the file, so inserting a record
        // named refused aborts inside SQLite during the next save.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "trigger");
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec("CREATE TRIGGER refuse BEFORE INSERT ON Classico WHEN NEW.cNome = 'refused' "
                                       "BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    }
    // removeDatabase comes after the block so the QSqlDatabase handle is already destroyed when
    // its connection is dropped.
    QSqlDatabase::removeDatabase("trigger");

    // This one save carries a delete, a good insert and the refused insert, and the trigger's
    // abort must undo all three.
    context->deleteObject(doomed);
    add(*context, "kept", 7);
    auto refused = add(*context, "refused", 9);
    EXPECT_FALSE(context->save(&error));
    EXPECT_TRUE(error.description.contains("no room")) << error.description.toStdString();
    EXPECT_EQ(names(*open()), (QStringList{"doomed"})); // the delete and the first insert were rolled back too
    EXPECT_TRUE(context->hasChanges());

    // Renaming the refused record sidesteps the trigger. The same pending delete and inserts then
    // go through on the retry, leaving accepted (9) above kept (7), with doomed gone.
    refused->setCNome("accepted");
    ASSERT_TRUE(context->save(&error)) << error.description.toStdString();
    EXPECT_EQ(names(*open()), (QStringList{"accepted", "kept"}));
}

TEST_F(ObjectContextTest, AStoreOfAnEarlierModelIsBroughtUpToDateWithoutLosingRows)
{
    // An earlier shape: records without their date, and no statistics yet.
    const ObjectModel earlier(1,
        {std::make_shared<const EntityDescription>("Classico",
            QList<AttributeDescription>{{"cNome", AttributeType::String}, {"cRecorde", AttributeType::Int32}})});
    {
        auto old = open(earlier);
        ASSERT_TRUE(old);
        for (int i = 1; i <= 3; ++i) {
            auto record = old->insertObject("Classico");
            record->setValue("cNome", QStringLiteral("old %1").arg(i));
            record->setValue("cRecorde", i * 10);
        }
        ContextError error;
        ASSERT_TRUE(old->save(&error));
    }
    ObjectModel current = platform::mergedModelFromBundle();
    ContextError error;
    // The version is set one past the bundled model's, so a store written under the earlier model
    // must be brought up to the current entities when it is opened.
    auto context = open(ObjectModel(current.version() + 1, current.entities()), &error);
    ASSERT_TRUE(context) << error.description.toStdString();
    EXPECT_EQ(names(*context), (QStringList{"old 3", "old 2", "old 1"}));
    auto record = context->fetch({"Classico", "cRecorde", false}, &error)[0];
    // Rows written under the earlier shape have no date, so cData reads back as an invalid
    // variant, not as a default date.
    EXPECT_FALSE(record->value("cData").isValid());
    record->setValue("cData", QDateTime::fromSecsSinceEpoch(1, Qt::UTC));
    // Parametros was absent from the earlier model, so inserting and saving one checks that the
    // upgrade added its table.
    auto stats = context->insertObject("Parametros");
    ASSERT_TRUE(stats);
    stats->setValue("accessPage", 4);
    ASSERT_TRUE(context->save(&error)) << error.description.toStdString();
    EXPECT_EQ(names(*open()).size(), 3);
}

TEST_F(ObjectContextTest, AFileThatIsNoStoreOrAStoreTheModelCannotMapIsRefusedAndLeftAlone)
{
    // Two inputs that are not SQLite files: repeated text, and a block of a single repeated
    // non-text byte.
    const QList<QByteArray> bad{QByteArray("plain text, no records here\n").repeated(300), QByteArray(8192, '\xff')};
    for (const QByteArray& bytes : bad) {
        {
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        ContextError error;
        EXPECT_FALSE(open(platform::mergedModelFromBundle(), &error));
        EXPECT_FALSE(error.description.isEmpty());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A refused file must be left untouched, reading back byte for byte as it was written.
        EXPECT_EQ(file.readAll(), bytes);
    }

    QFile::remove(path());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mismatch");
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        // The columns exist but their declared types do not fit the model's string and int32
        // attributes, and the error must name the column it cannot map.
        ASSERT_TRUE(QSqlQuery(db).exec("CREATE TABLE Classico (pk INTEGER PRIMARY KEY, cNome BLOB, cRecorde TEXT)"));
    }
    QSqlDatabase::removeDatabase("mismatch");
    ContextError error;
    EXPECT_FALSE(open(platform::mergedModelFromBundle(), &error));
    EXPECT_TRUE(error.description.contains("cNome")) << error.description.toStdString();
}

// A store that another copy of the game is writing is sound: it opens all the same
// and shows what that copy has committed; a save meanwhile fails as busy, touches
// nothing, and goes through once the other copy is done.
TEST_F(ObjectContextTest, AStoreBusyInAnotherConnectionOpensAndItsSavesWaitTillItIsFree)
{
    // The first open creates the store and its tables, and that context is dropped at once.
    ASSERT_TRUE(open());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        QSqlQuery writer(db);
        // BEGIN IMMEDIATE takes the write lock now, so the insert stays uncommitted and the lock
        // is held until COMMIT.
        ASSERT_TRUE(writer.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(writer.exec("INSERT INTO Classico (cNome, cRecorde) VALUES ('other copy', 1)"));

        auto coordinator = std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle());
        // A short busy timeout makes the save give up quickly instead of waiting out the held
        // lock.
        coordinator->setBusyTimeoutMilliseconds(20);
        ContextError error;
        ASSERT_TRUE(coordinator->addSqliteStore(path(), &error)) << error.description.toStdString();
        platform::ManagedObjectContext context;
        context.setPersistentStoreCoordinator(coordinator);
        // The other connection's uncommitted row must not be visible yet.
        EXPECT_TRUE(names(context).isEmpty());
        add(context, "mine", 2);
        EXPECT_FALSE(context.save(&error));
        EXPECT_TRUE(error.busy) << error.description.toStdString();
        ASSERT_TRUE(writer.exec("COMMIT"));
        // The failed attempt left the insert pending, so the same save goes through once the lock
        // is released.
        EXPECT_TRUE(context.save(&error)) << error.description.toStdString();
    }
    QSqlDatabase::removeDatabase("writer");
    // mine (2) ranks above other copy (1) in descending score order.
    EXPECT_EQ(names(*open()), (QStringList{"mine", "other copy"}));
}

TEST_F(ObjectContextTest, MovingAStoreAsideKeepsItAndItsJournal)
{
    // Writes a fake store, write-ahead log and shared-memory file, each with its own bytes, so the
    // move can be checked file by file.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile file(path() + suffix);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("part") + suffix);
    }
    const QString kept = platform::PersistentStoreCoordinator::moveStoreAside(path());
    ASSERT_FALSE(kept.isEmpty());
    // The kept name is the store path followed by .damaged- and a suffix, and each companion file
    // follows that name with its own suffix.
    EXPECT_TRUE(kept.startsWith(path() + ".damaged-")) << kept.toStdString();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        EXPECT_FALSE(QFile::exists(path() + suffix));
        QFile file(kept + suffix);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << suffix;
        EXPECT_EQ(file.readAll(), QByteArray("part") + suffix);
    }
    // A second damaged file in the same instant gets a name of its own.
    QFile(path()).open(QIODevice::WriteOnly);
    // A second move made right away must choose a new name instead of overwriting the first kept
    // store.
    const QString again = platform::PersistentStoreCoordinator::moveStoreAside(path());
    EXPECT_NE(again, kept);
    EXPECT_TRUE(QFile::exists(again));
    // With no file there, or a folder in its place, nothing is kept and nothing is claimed.
    EXPECT_TRUE(platform::PersistentStoreCoordinator::moveStoreAside(path()).isEmpty());
    ASSERT_TRUE(QDir().mkdir(path()));
    EXPECT_TRUE(platform::PersistentStoreCoordinator::moveStoreAside(path()).isEmpty());
    // A folder at the store path is not moved and stays where it was.
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// Names end up in SQL, so fromJson rejects an entity name with a semicolon and space, an attribute
// name holding a quote, and an attribute named pk, the key column name seen in the Classico table.
// A plain name such as x is accepted.
TEST(ObjectModelTest, SchemaNamesMustBePlainIdentifiers)
{
    QString error;
    EXPECT_TRUE(ObjectModel::fromJson(R"({"version":1,"entities":[{"name":"Classico; DROP","attributes":[]}]})", &error)
                    .isEmpty());
    EXPECT_TRUE(ObjectModel::fromJson(
        R"({"version":1,"entities":[{"name":"A","attributes":[{"name":"x\"y","type":"string"}]}]})", &error)
                    .isEmpty());
    EXPECT_TRUE(ObjectModel::fromJson(
        R"({"version":1,"entities":[{"name":"A","attributes":[{"name":"pk","type":"int32"}]}]})", &error)
                    .isEmpty());
    EXPECT_FALSE(ObjectModel::fromJson(
        R"({"version":1,"entities":[{"name":"A","attributes":[{"name":"x","type":"int32"}]}]})", &error)
                     .isEmpty());
}

} // namespace
