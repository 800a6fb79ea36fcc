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
#include <QTest>
#include <QWindow>
#include <optional>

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

// Holds back every expose of one window, as a desktop that never shows it (a
// window minimised at start) would.
class ExposeWithheld : public QObject {
public:
    explicit ExposeWithheld(QWindow* window)
        : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ExposeWithheld() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == m_window && event->type() == QEvent::Expose;
    }

private:
    QWindow* m_window;
};

// At launch the window shows first: the menu's work on coming into view (the ranking
// read again, the music) waits for the window's first frame. A window the desktop
// never exposes still gets that work, after the window's bounded wait.
// The music starts once per process: run alone (as ctest runs each test) its wait is
// checked too; after another test has started it, only the reload is.
TEST_F(ScreensTest, AtLaunchTheMenusWorkWaitsForTheWindowsFirstFrame)
{
    KVCoreDataManager& store = KVCoreDataManager::shared();
    const auto musicStarted = [] { return KVSoundManager::shared().playerMainSound() != nullptr; };
    for (const bool exposed : {true, false}) {
        SCOPED_TRACE(exposed ? "exposed" : "never exposed");
        ASSERT_NO_FATAL_FAILURE(storeRecords(1, 3));
        store.setArrayRecordes({});
        const bool musicBefore = musicStarted();

        window = std::make_unique<platform::Window>();
        window->resize(platform::Device::screenSize());
        window->setAppearsAfterFirstFrame(true);
        window->winId(); // its native window, so its exposes can be withheld from the start
        std::optional<ExposeWithheld> withheld;
        if (!exposed)
            withheld.emplace(window->windowHandle());
        window->setRootViewController(mainStoryboard().instantiateInitialViewController());
        QApplication::processEvents();
        EXPECT_TRUE(store.arrayRecordes().isEmpty()) << "read before the window was shown";
        EXPECT_EQ(musicStarted(), musicBefore) << "the music started before the window was shown";

        window->show();
        if (!exposed) {
            QTest::qWait(300);
            EXPECT_FALSE(window->hasShownFirstFrame());
            EXPECT_TRUE(store.arrayRecordes().isEmpty()) << "read before any frame";
        }
        bool early = false;
        const bool done = spinUntil(
            [&] {
                const bool worked = !store.arrayRecordes().isEmpty() && musicStarted();
                early = early || (worked && !window->hasShownFirstFrame());
                return worked;
            },
            8000);
        EXPECT_TRUE(done) << "the menu never came into view";
        EXPECT_FALSE(early) << "the menu's work ran before the first frame";
        EXPECT_TRUE(window->hasShownFirstFrame());
    }
}

} // namespace
