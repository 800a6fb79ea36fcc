#pragma once
#include "platform/storage/IniUserDefaults.h"
#include "platform/storage/ManagedObjectContext.h"
#include "platform/storage/PersistentStoreCoordinator.h"
#include "platform/system/Log.h"
#include "rules/records/KVCoreDataManager.h"
#include "support/StoreWriteLock.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Scores from `from` down, one apart.
inline QList<int32_t> descending(int from, int count)
{
    QList<int32_t> scores;
    for (int i = 0; i < count; ++i)
        scores.append(from - i);
    return scores;
}

// A context that counts the saves asked of the real one underneath.
class CountingContext : public ObjectContext {
public:
    explicit CountingContext(std::shared_ptr<ObjectContext> inner)
        : m_inner(std::move(inner))
    {
    }
    QList<ManagedObjectPtr> fetch(const FetchRequest& r, ContextError* e) override { return m_inner->fetch(r, e); }
    ManagedObjectPtr insertObject(const QString& entity) override { return m_inner->insertObject(entity); }
    void deleteObject(const ManagedObjectPtr& o) override { m_inner->deleteObject(o); }
    qsizetype deleteAllBeyond(const FetchRequest& r, ContextError* e) override
    {
        return m_inner->deleteAllBeyond(r, e);
    }
    bool save(ContextError* e) override
    {
        ++saves;
        return m_inner->save(e);
    }
    bool hasChanges() const override { return m_inner->hasChanges(); }
    int saves = 0;

private:
    std::shared_ptr<ObjectContext> m_inner;
};

// A records store on a real SQLite file and a real settings file in a fresh folder.
class RecordsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::setLogSink([this](const QString& line) { logged.append(line); });
    }
    void TearDown() override { platform::setLogSink({}); }

    QString storePath() const { return dir.filePath("dbDownloads.sqlite"); }
    QString settingsPath() const { return dir.filePath("UserDefaults.ini"); }

    // A new context on the store file, as a new process would open it; a short wait
    // for a busy store makes its saves fail at once while another holds the lock.
    std::shared_ptr<platform::ManagedObjectContext> openContext(int busyTimeoutMs = -1)
    {
        auto coordinator = std::make_shared<platform::PersistentStoreCoordinator>(platform::mergedModelFromBundle());
        if (busyTimeoutMs >= 0)
            coordinator->setBusyTimeoutMilliseconds(busyTimeoutMs);
        ContextError error;
        EXPECT_TRUE(coordinator->addSqliteStore(storePath(), &error)) << error.description.toStdString();
        auto context = std::make_shared<platform::ManagedObjectContext>();
        context->setPersistentStoreCoordinator(coordinator);
        return context;
    }

    KVCoreDataManager::Environment environment()
    {
        return {[](const char* text) { return QString::fromUtf8(text); }, [this] { return clock = clock.addSecs(60); },
            [this](const QString& line) { logged.append(line); }};
    }

    // A records store as the game makes it, with saves counted.
    std::unique_ptr<KVCoreDataManager> makeStore(int busyTimeoutMs = -1)
    {
        counting = std::make_shared<CountingContext>(openContext(busyTimeoutMs));
        defaults = std::make_shared<platform::IniUserDefaults>(settingsPath());
        return std::make_unique<KVCoreDataManager>(counting, defaults, environment());
    }

    // Stores records with these scores, saved, then forgets every object.
    void seed(const QList<int32_t>& scores)
    {
        auto context = openContext();
        for (int32_t score : scores) {
            auto record = std::dynamic_pointer_cast<Classico>(context->insertObject("Classico"));
            record->setCNome(QStringLiteral("seed %1").arg(score));
            record->setCRecorde(score);
            record->setCData(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        }
        ContextError error;
        ASSERT_TRUE(context->save(&error)) << error.description.toStdString();
    }

    static QList<int32_t> scoresOf(const QList<ClassicoPtr>& list)
    {
        QList<int32_t> scores;
        for (const ClassicoPtr& r : list)
            scores.append(r->cRecorde());
        return scores;
    }

    // Every score in the store, read by a fresh context.
    QList<int32_t> storedScores()
    {
        auto context = openContext();
        ContextError error;
        QList<int32_t> scores;
        for (const ManagedObjectPtr& o : context->fetch({"Classico", "cRecorde", false}, &error))
            scores.append(std::static_pointer_cast<Classico>(o)->cRecorde());
        return scores;
    }

    // Every record in the store file as "name score", best first, read from outside.
    QStringList storedRows()
    {
        QStringList rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "outside-reader");
            db.setDatabaseName(storePath());
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec("SELECT cNome, cRecorde FROM Classico ORDER BY cRecorde DESC, cNome"))
                    while (query.next())
                        rows.append(query.value(0).toString() + ' ' + query.value(1).toString());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("outside-reader");
        return rows;
    }

    QTemporaryDir dir;
    QStringList logged;
    QDateTime clock = QDateTime::fromSecsSinceEpoch(1750000000, Qt::UTC);
    std::shared_ptr<CountingContext> counting;
    std::shared_ptr<platform::IniUserDefaults> defaults;
};
