/*
 * Checks the KVGoogleAnalytics wrapper against the platform AnalyticsClient: its set-up values,
 * which hits are queued, their fields word for word, and how dispatching writes the queue to the
 * hits file. Every test starts from a reset shared client, initialised with one tracking
 * identifier, and resets it again at the end, since the client is one instance for the whole
 * process. sent() dispatches the queue and reads the hits file back as one JSON object per line,
 * so checks see what went out rather than what was queued. Some tests make the hits file
 * unwritable by putting a folder in its place.
 */
#include "platform/clients/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "services/AnalyticsWords.h"
#include "services/KVGoogleAnalytics.h"
#include "support/AnalyticsHits.h"
#include "support/ScopedDataFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

using platform::AnalyticsClient;

namespace {

class Analytics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before initialising, so hits and trackers left by an earlier test are gone.
        AnalyticsClient::sharedInstance().resetForTesting();
        KVGoogleAnalytics::ga_inicializeWithTrackingId("UA-00000000-1");
    }
    void TearDown() override { AnalyticsClient::sharedInstance().resetForTesting(); }

    QList<QJsonObject> sent() { return dispatchedHits(); }
    ScopedDataFolder folder;
};

TEST_F(Analytics, InitialisationSetsUpTheClientAndItsDefaultTracker)
{
    AnalyticsClient& client = AnalyticsClient::sharedInstance();
    // These are the values initialisation sets: uncaught exceptions tracked, a dispatch every 20
    // seconds, log level 1.
    EXPECT_TRUE(client.trackUncaughtExceptions());
    EXPECT_EQ(client.dispatchInterval(), 20.0);
    EXPECT_EQ(client.logLevel(), 1);
    ASSERT_NE(client.defaultTracker(), nullptr);
    // The wrapper forwards the IDFA choice to the default tracker.
    KVGoogleAnalytics::ga_allowIDFACollection(true);
    EXPECT_TRUE(client.defaultTracker()->allowIDFACollection());

    // A second tracker does not take the default's place.
    auto* first = client.defaultTracker();
    // A tracker made later with another identifier leaves the default tracker as it was.
    client.trackerWithTrackingId("UA-00000000-2");
    EXPECT_EQ(client.defaultTracker(), first);

    // The tracking identifier never reaches the file.
    KVGoogleAnalytics::ga_trackScreen("Main Screen");
    QFile file(AnalyticsClient::hitsFile());
    // The file is opened only after sent() has dispatched, so the whole written queue is searched
    // for the identifier's prefix.
    sent();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("UA-"));
}

TEST_F(Analytics, BeforeInitialisationNothingIsSent)
{
    // Undoes the fixture's initialisation, so the calls below queue nothing.
    AnalyticsClient::sharedInstance().resetForTesting();
    KVGoogleAnalytics::ga_trackScreen("Main Screen");
    KVGoogleAnalytics::ga_trackEventWith_action("Main Menu", "Play");
    EXPECT_TRUE(AnalyticsClient::sharedInstance().queuedHits().isEmpty());
}

TEST_F(Analytics, LaunchSourceRemoteBeforeLocalBeforeOrganic)
{
    const QString remote = platform::LaunchOptionsRemoteNotificationKey;
    const QString local = platform::LaunchOptionsLocalNotificationKey;
    struct Case {
        QVariantMap options;
        const char* action;
    };
    // Remote wins whenever its key is present, with or without a payload or a local key. A local
    // key alone gives Local; no key, or an unrelated one, gives Organic.
    const Case cases[] = {
        {{{remote, QVariantMap{{"aps", QVariantMap{}}}}, {local, QVariantMap{}}}, "Remote"},
        {{{remote, QVariantMap{}}}, "Remote"},
        {{{local, QVariantMap{}}}, "Local"},
        {{}, "Organic"},
        {{{"url", "https://example.org"}}, "Organic"},
    };
    for (const Case& c : cases)
        KVGoogleAnalytics::ga_trackApplicationLauchingWithOptions(c.options);
    const QList<QJsonObject> hits = sent();
    // One Launch hit per call, in call order, each with an empty label and no value.
    ASSERT_EQ(hits.size(), int(std::size(cases)));
    for (int i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].value("category").toString(), "Launch");
        EXPECT_EQ(hits[i].value("action").toString(), cases[i].action) << i;
        EXPECT_TRUE(hits[i].contains("label"));
        EXPECT_EQ(hits[i].value("label").toString(), "");
        EXPECT_FALSE(hits[i].contains("value"));
    }
}

TEST_F(Analytics, EveryEventGoesOutWordForWord)
{
    namespace W = AnalyticsWords;
    struct Event {
        QString category, action, label;
        std::optional<qint64> value;
        int form; // 2: category+action, 3: +label, 4: +value
    };
    const QList<Event> events{
        {W::CategoryMainMenu, W::ActionPlay, "", {}, 2},
        {W::CategoryMainMenu, W::ActionRanking, "", {}, 2},
        {W::CategoryMainMenu, W::ActionAbout, "", {}, 2},
        {W::CategoryGame, W::ActionStartGame, "", {}, 2},
        {W::CategoryGame, W::ActionEndGame, "", 1234, 4},
        {W::CategoryGame, W::ActionGotMoreTime, W::labelBoardsCleared(2), 870, 4},
        {W::CategoryGameMenu, W::ActionPause, "", {}, 2},
        {W::CategoryPauseMenu, W::ActionPause, W::LabelIcon, {}, 3},
        {W::CategoryPauseMenu, W::ActionPause, W::LabelBackground, {}, 3},
        {W::CategoryPauseMenu, W::ActionRestart, "", {}, 2},
        {W::CategoryPauseMenu, W::ActionMenu, "", {}, 2},
        {W::CategoryEndMenu, W::ActionRestart, "", {}, 2},
        {W::CategoryRankingMenu, W::ActionGameCenter, "", {}, 2},
        {W::CategoryRankingMenu, W::ActionMenu, "", {}, 2},
        {W::CategoryAboutMenu, W::ActionMenu, "", {}, 2},
        {W::CategoryAboutMenu, W::ActionRate, "", {}, 2},
        {W::CategoryAboutMenu, W::ActionMoreApps, "", {}, 2},
        {W::CategoryAboutMenu, W::ActionAboutKelvor, "", {}, 2},
        {W::CategoryAboutMenu, W::ActionAboutOstravela, "", {}, 2},
        {W::CategorySound, W::ActionTurnedOn, "", {}, 2},
        {W::CategorySound, W::ActionTurnedOff, "", {}, 2},
        {W::CategoryAds, W::ActionTouchedBanner, "", {}, 2},
        {W::CategoryAds, W::ActionPresentingInterstitials, "", {}, 2},
        {W::CategoryAds, W::ActionTouchedInterstitials, "", {}, 2},
    };
    // form picks the wrapper call with two, three or four arguments.
    for (const Event& e : events) {
        if (e.form == 2)
            KVGoogleAnalytics::ga_trackEventWith_action(e.category, e.action);
        else if (e.form == 3)
            KVGoogleAnalytics::ga_trackEventWith_action_label(e.category, e.action, e.label);
        else
            KVGoogleAnalytics::ga_trackEventWith_action_label_value(e.category, e.action, e.label, e.value);
    }
    const QList<QJsonObject> hits = sent();
    ASSERT_EQ(hits.size(), events.size());
    const QStringList expectedWords{"Main Menu/Play", "Main Menu/Ranking", "Main Menu/About", "Game/Start Game",
        "Game/End Game", "Game/Got More Time", "Game Menu/Pause", "Pause Menu/Pause", "Pause Menu/Pause",
        "Pause Menu/Restart", "Pause Menu/Menu", "End Menu/Restart", "Ranking Menu/Game Center", "Ranking Menu/Menu",
        "About Menu/Menu", "About Menu/Rate", "About Menu/More Apps", "About Menu/About Kelvor",
        "About Menu/About Ostravela", "Sound/Turned On", "Sound/Turned Off", "Ads/Touched Banner",
        "Ads/Presenting Interstitials", "Ads/Touched Interstitials"};
    for (int i = 0; i < hits.size(); ++i) {
        const QJsonObject& h = hits[i];
        EXPECT_EQ(h.value("hitType").toString(), "event");
        EXPECT_EQ(h.value("category").toString() + "/" + h.value("action").toString(), expectedWords[i]);
        // Every event hit carries a label, empty when none was given, and carries a value only
        // when one was given; labelBoardsCleared(2) gives "2x".
        ASSERT_TRUE(h.contains("label")) << i;
        EXPECT_EQ(h.value("label").toString(), events[i].label);
        EXPECT_EQ(h.contains("value"), events[i].value.has_value()) << i;
        if (events[i].value) {
            EXPECT_EQ(h.value("value").toInteger(), *events[i].value);
        }
    }
    EXPECT_EQ(hits[5].value("label").toString(), "2x");
    EXPECT_EQ(hits[7].value("label").toString(), "Icon");
    EXPECT_EQ(hits[8].value("label").toString(), "Background");
}

TEST_F(Analytics, AScreenViewSetsTheScreenNameThatLaterEventsCarry)
{
    const QStringList screens{"Main Screen", "Game Screen", "Pause Screen", "End Screen", "Ranking Screen",
        "About Screen", "More Apps Screen"};
    // Seven screen views, then an event with no screen name of its own.
    for (const QString& s : screens)
        KVGoogleAnalytics::ga_trackScreen(s);
    KVGoogleAnalytics::ga_trackEventWith_action("About Menu", "Menu");
    const QList<QJsonObject> hits = sent();
    ASSERT_EQ(hits.size(), screens.size() + 1);
    for (int i = 0; i < screens.size(); ++i) {
        EXPECT_EQ(hits[i].value("hitType").toString(), "screenview");
        EXPECT_EQ(hits[i].value("screenName").toString(), screens[i]);
    }
    // The event carries the last screen set, which stays on the default tracker.
    EXPECT_EQ(hits.last().value("screenName").toString(), "More Apps Screen");
    EXPECT_EQ(platform::AnalyticsClient::sharedInstance().defaultTracker()->get("screenName"), "More Apps Screen");
}

TEST_F(Analytics, AFailedDispatchKeepsTheHitsForTheNextOne)
{
    KVGoogleAnalytics::ga_trackScreen("Main Screen");
    // A folder at the hits file's path makes the append fail.
    QDir().mkpath(AnalyticsClient::hitsFile()); // cannot be opened for appending
    {
        LogCapture log;
        AnalyticsClient::sharedInstance().dispatch();
        EXPECT_TRUE(log.contains("Analytics dispatch failed"));
    }
    // The failed dispatch keeps its one hit queued; once the folder is gone, the next dispatch
    // writes it.
    EXPECT_EQ(AnalyticsClient::sharedInstance().queuedHits().size(), 1);
    QDir().rmdir(AnalyticsClient::hitsFile());
    EXPECT_EQ(sent().size(), 1);
}

// A data folder that refuses the hits fails at every interval: the log says so
// once, says when it works again, and says so again when it fails anew.
TEST_F(Analytics, AFailingDispatchIsLoggedOnceUntilItWorksAgain)
{
    AnalyticsClient& client = AnalyticsClient::sharedInstance();
    LogCapture log;
    // Each round queues one screen view and dispatches, so every round is one dispatch attempt.
    auto dispatchTimes = [&](int times) {
        for (int i = 0; i < times; ++i) {
            KVGoogleAnalytics::ga_trackScreen("Main Screen");
            client.dispatch();
        }
    };
    QDir().mkpath(AnalyticsClient::hitsFile()); // a folder where the file should be
    // The 50 failing dispatches log one line. The 3 that follow, after the folder is removed, log
    // that dispatch works again and write all 53 held hits.
    dispatchTimes(50);
    QDir().rmdir(AnalyticsClient::hitsFile());
    dispatchTimes(3);
    EXPECT_EQ(sent().size(), 53) << "no hit was lost on the way";
    // The written file is removed first, or mkpath could not make the folder in its place.
    QFile::remove(AnalyticsClient::hitsFile());
    QDir().mkpath(AnalyticsClient::hitsFile());
    dispatchTimes(3);
    const QStringList lines = log.lines();
    // Three lines in all: the first failure, the recovery, and the new failure, logged word for
    // word like the first.
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("Analytics dispatch failed: "));
    EXPECT_EQ(lines[1], "Analytics dispatch works again");
    EXPECT_EQ(lines[2], lines[0]);
    QDir().rmdir(AnalyticsClient::hitsFile());
}

// The throw sits in its own function, so it leaves dropTheSticksUncaught through a call.
[[noreturn]] void dropTheSticks()
{
    throw std::runtime_error("sticks everywhere");
}

// An exception leaving a noexcept function calls std::terminate, which by default ends the process
// with SIGABRT; this is the uncaught exception the client reports.
void dropTheSticksUncaught() noexcept
{
    dropTheSticks();
}

TEST_F(Analytics, AnUncaughtExceptionIsReportedWithTheQueueBeforeTheGameEnds)
{
    // The fast style runs the statement in a forked child process. The child queues the screen
    // view, and its exception report writes the queue before it dies.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            KVGoogleAnalytics::ga_trackScreen("Game Screen");
            dropTheSticksUncaught();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // The parent queued nothing itself, so both hits read back were written by the child: the
    // screen view first, then the exception with the thrown message.
    const QList<QJsonObject> hits = sent();
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].value("screenName").toString(), "Game Screen");
    EXPECT_EQ(hits[1].value("hitType").toString(), "exception");
    EXPECT_EQ(hits[1].value("description").toString(), "sticks everywhere");
}

} // namespace
