/*
 * Checks that records a killed process had already saved are still in the SQLite store, and that
 * the store still opens. The main test starts this same test binary again, filtered to the
 * disabled child test. The child saves rising scores one by one and prints "saved N" after each
 * save returns. The parent reads those lines, kills the child after a growing number of saves,
 * then reopens the store through openStore and checks that every reported score among the best 100
 * is there. Each round starts the child above every score seen so far, so scores keep rising
 * across rounds.
 */
#include "platform/storage/IniUserDefaults.h"
#include "platform/storage/ManagedObjectContext.h"
#include "platform/storage/PersistentStoreCoordinator.h"
#include "rules/records/KVCoreDataManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Builds a coordinator over the bundled model with a SQLite store at path; if adding the store
// fails it returns null and leaves the reason in error.
std::shared_ptr<platform::ManagedObjectContext> openStore(const QString& path, ContextError* error)
{
    auto coordinator = std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle());
    if (!coordinator->addSqliteStore(path, error))
        return nullptr;
    auto context = std::make_shared<platform::ManagedObjectContext>();
    context->setPersistentStoreCoordinator(coordinator);
    return context;
}

// Run by the test below in a process of its own: saves records one by one and
// reports each save that has returned, until it is killed.
TEST(RecordsKilledChild, DISABLED_SavesUntilKilled)
{
    const QString folder = qEnvironmentVariable("MIRREL_KILL_TEST_DIR");
    const int first = qEnvironmentVariableIntValue("MIRREL_KILL_TEST_FIRST");
    ASSERT_FALSE(folder.isEmpty());
    ContextError error;
    auto context = openStore(QDir(folder).filePath("dbDownloads.sqlite"), &error);
    ASSERT_TRUE(context) << error.description.toStdString();
    KVCoreDataManager store(
        context, std::make_shared<platform::IniUserDefaults>(QDir(folder).filePath("UserDefaults.ini")));
    // Each pass makes a higher score than the last, so every new record is the best so far; the
    // loop ends only when the parent kills the process.
    for (int score = first;; ++score) {
        store.atualizarDefaultName(QStringLiteral("player %1").arg(score));
        store.newClassicoWithScore(score);
        // Some saves also trim the list, so deletes are caught mid-write as well.
        if (score % 7 == 0)
            store.loadAllRecordes();
        store.saveCoreData();
        // Printed only after saveCoreData has returned, and flushed at once, so every reported
        // score was written before any kill.
        std::printf("saved %d\n", score);
        std::fflush(stdout);
    }
}

TEST(RecordsKilled, AKilledProcessLosesNoSavedRecordAndLeavesAStoreThatOpens)
{
    QTemporaryDir dir;
    const QString storePath = dir.filePath("dbDownloads.sqlite");
    QSet<int> saved;
    int next = 1000;
    for (int round = 0; round < 6; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MIRREL_KILL_TEST_DIR", dir.path());
        env.insert("MIRREL_KILL_TEST_FIRST", QString::number(next));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=RecordsKilledChild.DISABLED_SavesUntilKilled", "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(child.waitForStarted());
        // Kills come later in each round: after 3, 8, 13, 18, 23 and 28 reported saves.
        const int wanted = 3 + round * 5;
        int reported = 0;
        QByteArray pending;
        while (reported < wanted) {
            ASSERT_TRUE(child.waitForReadyRead(20000))
                << "the saving process stopped: " << child.readAllStandardError().toStdString();
            pending += child.readAllStandardOutput();
            qsizetype end;
            // Output arrives in arbitrary chunks; only whole lines are parsed, and a partial tail
            // waits in pending for the next read.
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                if (line.startsWith("saved ")) {
                    const int score = line.mid(6).toInt();
                    saved.insert(score);
                    next = score + 1;
                    ++reported;
                }
            }
        }
        // Land the kill at a different point of the next save each round.
        QThread::usleep(round * 300);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        // Lines the child wrote before the kill but the loop had not yet read still count as
        // saved.
        pending += child.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n')) {
            if (line.startsWith("saved "))
                saved.insert(line.mid(6).toInt());
        }
        // The next round starts two past the highest saved score, so it never reuses max+1, which
        // may have been mid-save at the kill; for example, a highest save of 1012 gives next 1014.
        // The set is never empty here, because at least 3 saves were reported.
        next = std::max(next, *std::max_element(saved.cbegin(), saved.cend()) + 2);

        ContextError error;
        auto context = openStore(storePath, &error);
        ASSERT_TRUE(context) << "round " << round << ": " << error.description.toStdString();
        QSet<int> stored;
        for (const ManagedObjectPtr& o : context->fetch({"Classico", "cRecorde", false}, &error))
            stored.insert(o->value("cRecorde").toInt());
        ASSERT_TRUE(error.description.isEmpty()) << error.description.toStdString();
        // The list is trimmed to the best 100, which are the latest scores.
        QList<int> best(saved.cbegin(), saved.cend());
        std::sort(best.begin(), best.end(), std::greater<>());
        best = best.mid(0, 100);
        for (int score : best)
            EXPECT_TRUE(stored.contains(score)) << "round " << round << " lost the saved score " << score;
    }
}

} // namespace
