// Speed of the records store on a real SQLite file: the main menu's reload, the
// first reload of an overgrown store, and the end of a match with its save.
#include "platform/storage/IniUserDefaults.h"
#include "platform/storage/ManagedObjectContext.h"
#include "platform/storage/PersistentStoreCoordinator.h"
#include "rules/records/KVCoreDataManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// The data folder of every benchmark run is a fresh temporary one.
QTemporaryDir& dataDir()
{
    static int argc = 1;
    static char name[] = "mirrel_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    static QTemporaryDir dir;
    qputenv("MIRREL_DATA_DIR", dir.path().toUtf8());
    return dir;
}

std::shared_ptr<platform::ManagedObjectContext> openStore(const QString& path)
{
    auto coordinator = std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle());
    ContextError error;
    if (!coordinator->addSqliteStore(path, &error))
        qFatal("cannot open the benchmark store: %s", qPrintable(error.description));
    auto context = std::make_shared<platform::ManagedObjectContext>();
    context->setPersistentStoreCoordinator(coordinator);
    return context;
}

// A store file of `count` records with scores 1..count, made once per size.
QString seededStore(int count)
{
    const QString path = dataDir().filePath(QStringLiteral("seed-%1.sqlite").arg(count));
    if (QFile::exists(path))
        return path;
    auto context = openStore(path);
    for (int i = 1; i <= count; ++i) {
        auto record = std::static_pointer_cast<Classico>(context->insertObject(QStringLiteral("Classico")));
        record->setCNome(QStringLiteral("Player %1").arg(i));
        record->setCRecorde(i);
        record->setCData(QDateTime::currentDateTimeUtc());
    }
    ContextError error;
    if (!context->save(&error))
        qFatal("cannot seed the benchmark store: %s", qPrintable(error.description));
    return path;
}

// A working copy of a seeded store, so each run starts from the same file.
QString workingCopy(const QString& source)
{
    const QString target = dataDir().filePath(QStringLiteral("dbDownloads.sqlite"));
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(target + QLatin1String(suffix));
    QFile::copy(source, target);
    return target;
}

QString freshCopy(int count)
{
    return workingCopy(seededStore(count));
}

std::unique_ptr<KVCoreDataManager> makeStore(const QString& path)
{
    return std::make_unique<KVCoreDataManager>(
        openStore(path), std::make_shared<platform::IniUserDefaults>(dataDir().filePath("UserDefaults.ini")));
}

void BM_LoadAllRecordes100(benchmark::State& state)
{
    auto store = makeStore(freshCopy(100));
    for (auto _ : state) {
        store->loadAllRecordes();
        benchmark::DoNotOptimize(store->arrayRecordes().size());
    }
    if (store->arrayRecordes().size() != 100)
        state.SkipWithError("the ranking list is not 100 long");
}
BENCHMARK(BM_LoadAllRecordes100)->Unit(benchmark::kMicrosecond);

// The first reload of an overgrown store, each run on a fresh copy of it.
template <typename Source>
void trimFromCopies(benchmark::State& state, Source source)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KVCoreDataManager> store = makeStore(workingCopy(source()));
        state.ResumeTiming();
        store->loadAllRecordes();
        state.PauseTiming();
        if (store->arrayRecordes().size() != 100 || store->context()->hasChanges())
            state.SkipWithError("the store was not trimmed to 100 records");
        store.reset();
        state.ResumeTiming();
    }
}

void BM_LoadAllRecordesTrim10000(benchmark::State& state)
{
    trimFromCopies(state, [] { return seededStore(10000); });
}
BENCHMARK(BM_LoadAllRecordesTrim10000)->Unit(benchmark::kMillisecond)->Iterations(10);

// A store of a million records, written straight into the file in one transaction
// of bound inserts: building it through the context would take far longer than the
// trim being measured.
QString millionStore()
{
    const QString path = dataDir().filePath(QStringLiteral("seed-1000000.sqlite"));
    if (QFile::exists(path))
        return path;
    openStore(path); // lays out the schema
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("million"));
        db.setDatabaseName(path);
        if (!db.open() || !db.transaction())
            qFatal("cannot fill the benchmark store");
        QSqlQuery insert(db);
        insert.prepare(
            QStringLiteral("INSERT INTO \"Classico\" (\"cNome\", \"cRecorde\", \"cData\") VALUES (?, ?, ?)"));
        QRandomGenerator random(11);
        const qint64 date = QDateTime::fromSecsSinceEpoch(1750000000, Qt::UTC).toMSecsSinceEpoch();
        for (int i = 0; i < 1000000; ++i) {
            insert.bindValue(0, QStringLiteral("Player %1").arg(i));
            insert.bindValue(1, int(random.bounded(1, 100000))); // many ties
            insert.bindValue(2, date + i);
            if (!insert.exec())
                qFatal("cannot fill the benchmark store: %s", qPrintable(insert.lastError().text()));
        }
        if (!db.commit())
            qFatal("cannot fill the benchmark store");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("million"));
    return path;
}

void BM_LoadAllRecordesTrim1000000(benchmark::State& state)
{
    trimFromCopies(state, millionStore);
}
// What the window waits for: the reload on the event loop, while the trim of the
// rows beyond the ranking runs on a helper thread (not timed). Target: 100 ms, far
// below the memory of a million loaded records. Measured at load ~19: 865 ms with
// the trim on the loop, 378 ms with it on the helper; what is left is reading the
// best 100 and counting the rest, both over every row.
BENCHMARK(BM_LoadAllRecordesTrim1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// After the trim of a million records the file gives its room back, on the helper
// thread that trimmed it. Measured: the whole of it, and the event loop's longest
// single step meanwhile, which is how long the window could stand still; the
// file's size after it is a counter.
void BM_GiveRoomBackAfterTrim1000000(benchmark::State& state)
{
    double longestStepMs = 0;
    double sizeAfterMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = workingCopy(millionStore());
        std::unique_ptr<KVCoreDataManager> store = makeStore(path);
        store->loadAllRecordes();
        auto fileSize = [&] { return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size(); };
        state.ResumeTiming();
        QElapsedTimer all;
        all.start();
        while (fileSize() > 1'000'000 && all.elapsed() < 60000) {
            QElapsedTimer step;
            step.start();
            QCoreApplication::processEvents();
            longestStepMs = std::max(longestStepMs, step.nsecsElapsed() / 1e6);
        }
        state.PauseTiming();
        sizeAfterMb = fileSize() / 1e6;
        store.reset();
        state.ResumeTiming();
    }
    state.counters["longest_step_ms"] = longestStepMs;
    state.counters["file_mb_after"] = sizeAfterMb;
}
// Target: no step over 50 ms on an idle machine, the file under 1 MB.
BENCHMARK(BM_GiveRoomBackAfterTrim1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NewRecordAndSave(benchmark::State& state)
{
    auto store = makeStore(freshCopy(100));
    store->loadAllRecordes();
    QRandomGenerator random(7);
    int64_t matches = 0;
    for (auto _ : state) {
        store->newClassicoWithScore(int32_t(random.bounded(1, 200)));
        store->saveCoreData();
        if (++matches % 50 == 0) {
            state.PauseTiming();
            store->loadAllRecordes(); // back to the main menu now and then
            state.ResumeTiming();
        }
    }
    if (store->context()->hasChanges())
        state.SkipWithError("a save did not go through");
}
BENCHMARK(BM_NewRecordAndSave)->Unit(benchmark::kMillisecond);

} // namespace
