// The records store tried again: how long a try waits for another program, a store
// found damaged on a later try, and the notice told again when the cause changes.
#include "RecordsFixture.h"

#include "app/AppDelegate.h"
#include "platform/storage/DataFolder.h"
#include "support/ScopedDataFolder.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

// The game's own stack, opened afresh on the store file as it is now.
KVCoreDataManager& relaunchOn(const QString& storePath, const std::function<void()>& prepare)
{
    KVCoreDataManager::shared().setContext(nullptr);
    AppDelegate::shared().closeRecordsStore();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(storePath + suffix);
    prepare();
    KVCoreDataManager::reopenShared();
    return KVCoreDataManager::shared();
}

// A launch and each reload while another program writes to a store that must be
// laid over before it can be read: each try waits no longer than a reload's, the
// player is told, and the records show once the other program lets go.
TEST(RecordsRetries, EachTryOnABusyStoreThatCannotBeReadYetWaitsNoLongerThanAReload)
{
    LogCapture log;
    const QString storePath = QDir(platform::dataFolder()).filePath("dbDownloads.sqlite");
    std::optional<WriteLock> lock;
    QElapsedTimer waited;
    KVCoreDataManager& store = relaunchOn(storePath, [&] {
        // An earlier shape of the table, without the date column the game reads.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older-shape");
        db.setDatabaseName(storePath);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("PRAGMA journal_mode = WAL"));
        ASSERT_TRUE(query.exec("CREATE TABLE Classico (pk INTEGER PRIMARY KEY, cNome TEXT, cRecorde INTEGER)"));
        ASSERT_TRUE(query.exec("INSERT INTO Classico (cNome, cRecorde) VALUES ('kept', 42)"));
        query.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("older-shape");
        ASSERT_TRUE(lock.emplace(storePath).held());
        waited.start();
    });
    const qint64 bound = 2 * platform::PersistentStoreCoordinator::kLayOverWaitMs + 1000;
    store.loadAllRecordes();
    EXPECT_LT(waited.elapsed(), bound) << "the launch";
    EXPECT_TRUE(store.arrayRecordes().isEmpty());
    EXPECT_EQ(store.recordsNotice(), "Records cannot be kept now: another program is using them.");
    for (int reload = 0; reload < 2; ++reload) {
        waited.restart();
        store.loadAllRecordes();
        EXPECT_LT(waited.elapsed(), bound) << "reload " << reload;
    }
    store.newClassicoWithScore(7);
    lock.reset();
    store.loadAllRecordes();
    ASSERT_EQ(store.arrayRecordes().size(), 2);
    EXPECT_EQ(store.arrayRecordes()[0]->cNome(), "kept");
    EXPECT_EQ(store.arrayRecordes()[1]->cRecorde(), 7);
    EXPECT_TRUE(store.recordsNotice().isEmpty());
}

// A store that could not be opened at launch, found damaged when it is tried again:
// it is kept aside as it is, a fresh store takes its place, and the matches played
// meanwhile go into the fresh one.
TEST(RecordsRetries, AStoreFoundDamagedOnALaterTryIsKeptAsideAndTheMatchesPlayedGoInAFreshOne)
{
    LogCapture log;
    const QString folder = platform::dataFolder();
    const QString storePath = QDir(folder).filePath("dbDownloads.sqlite");
    const QString obstacle = storePath + "-wal";
    const QByteArray garbage = QByteArray("no records in here\n").repeated(300);
    KVCoreDataManager& store = relaunchOn(storePath, [&] { ASSERT_TRUE(QDir().mkdir(obstacle)); });
    store.loadAllRecordes();
    EXPECT_EQ(store.recordsNotice(), "Records cannot be kept now: their file cannot be written.");
    store.newClassicoWithScore(1500);
    store.saveCoreData();

    {
        QFile file(storePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    ASSERT_TRUE(QDir().rmdir(obstacle));
    store.loadAllRecordes();
    ASSERT_EQ(store.arrayRecordes().size(), 1);
    EXPECT_EQ(store.arrayRecordes()[0]->cRecorde(), 1500);
    EXPECT_TRUE(store.recordsNotice().isEmpty());
    const QStringList kept = QDir(folder).entryList({"dbDownloads.sqlite.damaged-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile keptFile(QDir(folder).filePath(kept[0]));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), garbage);
    EXPECT_TRUE(log.contains("kept as")) << log.lines().join('\n').toStdString();

    auto coordinator = std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle());
    ContextError error;
    ASSERT_TRUE(coordinator->addSqliteStore(storePath, &error));
    platform::ManagedObjectContext reader;
    reader.setPersistentStoreCoordinator(coordinator);
    const QList<ManagedObjectPtr> stored = reader.fetch({"Classico", "cRecorde", false}, &error);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->value("cRecorde").toInt(), 1500);
}

// A context whose saves answer as scripted, one answer per save.
class ScriptedSaves : public ObjectContext {
public:
    QList<ManagedObjectPtr> fetch(const FetchRequest&, ContextError*) override { return {}; }
    ManagedObjectPtr insertObject(const QString&) override { return nullptr; }
    void deleteObject(const ManagedObjectPtr&) override { }
    bool save(ContextError* error) override
    {
        const ContextError next = answers.isEmpty() ? ContextError{} : answers.takeFirst();
        if (next.description.isEmpty())
            return true;
        *error = next;
        return false;
    }
    bool hasChanges() const override { return true; }
    QList<ContextError> answers;
};

// The player is told once per cause: a new cause is told again at once, the same
// cause again is not, and a save that works ends the spell.
TEST(RecordsRetries, TheNoticeIsToldAgainForANewCause)
{
    const ContextError busy{"busy", "", true};
    const ContextError cannotWrite{"cannot write", ""};
    const QString busyText = "Records cannot be kept now: another program is using them.";
    const QString cannotWriteText = "Records cannot be kept now: their file cannot be written.";
    const struct {
        std::optional<ContextError> answer; // none: the save works
        QString told;
    } steps[] = {
        {busy, busyText},
        {busy, ""},
        {cannotWrite, cannotWriteText},
        {cannotWrite, ""},
        {busy, busyText},
        {std::nullopt, ""},
        {cannotWrite, cannotWriteText},
    };
    QTemporaryDir dir;
    auto context = std::make_shared<ScriptedSaves>();
    KVCoreDataManager store(context, std::make_shared<platform::IniUserDefaults>(dir.filePath("UserDefaults.ini")));
    int i = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(i++);
        context->answers = {step.answer.value_or(ContextError{})};
        store.saveCoreData();
        EXPECT_EQ(store.takeRecordsNotice(), step.told);
    }
}

} // namespace
