/*
 * Tests KVSoundManager: the two settings keys it keeps, a looping music player, six pools of five
 * effect players each, their volumes, and the switch that mutes everything. Each manager gets a
 * fresh IniUserDefaults file from the fixture, so the stored switch never carries over between
 * cases. Effects start on the audio thread, so checks on playback poll with eventually(). The
 * later tests cover AudioPlayer on its own and KVSoundButton. KVSoundButton works through the
 * shared manager and the standard defaults, so its fixture turns the sound back on before and
 * after each test.
 */
#include "platform/storage/DataFolder.h"
#include "platform/storage/IniUserDefaults.h"
#include "platform/system/Audio.h"
#include "platform/system/NotificationCenter.h"
#include "services/KVSoundButton.h"
#include "services/KVSoundManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace {

using Pool = KVSoundManager::Pool;
// Every effect pool, six in all; tests that must cover every player walk this list.
constexpr Pool kAllPools[] = {Pool::Menu, Pool::Fim, Pool::Start, Pool::Palmas, Pool::Varetas, Pool::Erro};

// Effects start on the audio thread; give them a moment.
bool eventually(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // Polls every millisecond and gives up after 20 seconds, so a sound that never starts
        // fails the check instead of hanging the run.
        if (clock.elapsed() > 20000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int mixerLevel(float level)
{
    // Maps a 0 to 1 volume onto the mixer's 0 to 128 scale, rounding to nearest: 0.3 gives 38.4
    // and so 38, 0.5 gives 64, and 1.0 gives 128.
    return static_cast<int>(std::lround(level * 128));
}

// Each manager reads a settings file of its own, fresh for every case.
class SoundManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static counter gives every SetUp call its own file (SoundDefaults-1.ini, -2, ...),
        // including the extra calls a test makes itself, and any file left by an earlier run is
        // removed first.
        static int run = 0;
        const QString path = platform::dataPath(QStringLiteral("SoundDefaults-%1.ini").arg(++run));
        QFile::remove(path);
        defaults = std::make_shared<platform::IniUserDefaults>(path);
    }
    std::shared_ptr<platform::IniUserDefaults> defaults;
};

TEST_F(SoundManager, FirstRunWritesBothKeysAndStartsTheMusicAudible)
{
    KVSoundManager manager(defaults);
    EXPECT_TRUE(manager.getSoundStatus());
    // Written out at once.
    QFile file(defaults->path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The constructor writes both keys to disk at once, without waiting for a later save.
    EXPECT_TRUE(text.contains("galdrent.Mirrel.SoundStatus=true")) << text.constData();
    EXPECT_TRUE(text.contains("galdrent.Mirrel.SoundCheck=true")) << text.constData();

    manager.startMainSound();
    ASSERT_TRUE(manager.playerMainSound());
    // A loop count of -1 means the music repeats without end.
    EXPECT_EQ(manager.playerMainSound()->numberOfLoops(), -1);
    EXPECT_FLOAT_EQ(manager.playerMainSound()->volume(), 0.3f);
    EXPECT_EQ(manager.playerMainSound()->mixerVolume(), mixerLevel(0.3f));
    EXPECT_TRUE(manager.playerMainSound()->isPlaying());
}

TEST_F(SoundManager, LaterRunsReadTheStoredSwitch)
{
    struct Case {
        QVariant check, status;
        bool expected;
    };
    // SoundStatus is honoured only when SoundCheck is true. If SoundCheck is false the run counts
    // as a first run and the sound is on, whatever SoundStatus holds. If SoundCheck is true and
    // SoundStatus was never written, the sound is off.
    const Case cases[] = {
        {true, QVariant(), false},                                      // checked but the switch never written: off
        {true, false, false}, {true, true, true}, {false, false, true}, // not checked: a first run, whatever is stored
    };
    for (const Case& c : cases) {
        // Calling SetUp again gives each case a new, empty settings file before the keys are
        // written.
        SetUp();
        defaults->setValue("galdrent.Mirrel.SoundCheck", c.check);
        if (c.status.isValid())
            defaults->setValue("galdrent.Mirrel.SoundStatus", c.status);
        KVSoundManager manager(defaults);
        EXPECT_EQ(manager.getSoundStatus(), c.expected) << c.check.toBool() << " " << c.status.toString().toStdString();
        manager.startMainSound();
        // When the switch is off the music still starts, but at mixer volume 0.
        EXPECT_EQ(manager.playerMainSound()->mixerVolume(), c.expected ? mixerLevel(0.3f) : 0);
    }
}

TEST_F(SoundManager, BuildsThirtyAudiblePlayersFromTheBundledSounds)
{
    KVSoundManager manager(defaults);
    manager.startMainSound();
    EXPECT_FALSE(manager.playerMainSound()->isSilent());
    std::set<int> channels;
    for (Pool pool : kAllPools) {
        ASSERT_EQ(manager.players(pool).size(), 5u);
        for (const auto& player : manager.players(pool)) {
            EXPECT_FALSE(player->isSilent()) << static_cast<int>(pool);
            EXPECT_FLOAT_EQ(player->volume(), KVSoundManager::level(pool));
            EXPECT_EQ(player->mixerVolume(), mixerLevel(KVSoundManager::level(pool)));
            channels.insert(player->channel());
        }
    }
    // Six pools of five players make 30; a shared channel would let one effect cut off another.
    EXPECT_EQ(channels.size(), 30u) << "every effect player has a channel of its own";
}

// What the player hears for each effect, and how loud, written out as the game
// was made: a test that asked the code for its own table would pass whatever the
// table said. Each effect is played once and must sound on a player of its own
// file; every level holds when the sound is first on and again after a mute.
TEST_F(SoundManager, EachEffectPlaysItsOwnFileAtItsOwnLevel)
{
    struct Case {
        const char* what;
        void (KVSoundManager::*play)();
        Pool pool;
        const char* file;
        float level;
    };
    const Case cases[] = {
        {"menu click", &KVSoundManager::playMenu, Pool::Menu, "bubble.wav", 1.0f},
        {"time is up", &KVSoundManager::playFim, Pool::Fim, "Peh1.wav", 0.5f},
        {"a match starts", &KVSoundManager::playStart, Pool::Start, "varetas_Start.mp3", 0.5f},
        {"applause", &KVSoundManager::playPalmas, Pool::Palmas, "Palmas2.mp3", 0.5f},
        {"a stick taken", &KVSoundManager::playVaretas, Pool::Varetas, "vareta2.mp3", 0.3f},
        {"a held stick touched", &KVSoundManager::playErro, Pool::Erro, "Peh2.wav", 0.5f},
    };
    const auto fileOf = [](const KVSoundManager::Player& player) { return QFileInfo(player->path()).fileName(); };
    // Adds up playCount over all 30 effect players, so one play that sounds twice, or on the wrong
    // pool, shows up in the total.
    const auto playsSoFar = [&](const KVSoundManager& manager) {
        int plays = 0;
        for (Pool pool : kAllPools)
            for (const auto& player : manager.players(pool))
                plays += player->playCount();
        return plays;
    };

    KVSoundManager manager(defaults);
    manager.startMainSound();
    ASSERT_TRUE(manager.playerMainSound());
    EXPECT_EQ(fileOf(manager.playerMainSound()).toStdString(), "Abertura_1.mp3");
    // The same checks run twice, with a mute and unmute in between, so that turning the sound back
    // on restores each pool's own level and not some common one.
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "after a mute" : "as first built");
        // Exact float equality is intended, because the volumes are set from these same literals.
        EXPECT_EQ(manager.playerMainSound()->volume(), 0.3f);
        for (const Case& c : cases) {
            ASSERT_EQ(manager.players(c.pool).size(), 5u) << c.what;
            for (const auto& player : manager.players(c.pool)) {
                EXPECT_EQ(fileOf(player).toStdString(), c.file) << c.what;
                EXPECT_FALSE(player->isSilent()) << c.what;
                EXPECT_EQ(player->volume(), c.level) << c.what;
            }
        }
        manager.saveSoundStatus(false);
        manager.saveSoundStatus(true);
    }

    for (int played = 0; played < int(std::size(cases)); ++played) {
        const Case& c = cases[played];
        (manager.*c.play)();
        // Only the first player of a pool should take the first play of that pool, and the running
        // total must be exactly one more for each effect played.
        const auto& first = manager.players(c.pool)[0];
        EXPECT_TRUE(eventually([&] { return first->playCount() == 1; })) << c.what;
        EXPECT_EQ(playsSoFar(manager), played + 1) << c.what << " sounded on another effect's player too";
    }
}

// An effect is decoded once for all its players, and each player still sounds on
// its own channel: two of one pool overlap, and a player let go leaves the
// others sounding.
TEST_F(SoundManager, EachEffectIsDecodedOnceAndItsPlayersSoundOnTheirOwn)
{
    KVSoundManager manager(defaults);
    manager.startMainSound();
    for (Pool pool : kAllPools) {
        const auto& players = manager.players(pool);
        // Every player in a pool shares the first player's decoded samples, while no two pools
        // share samples.
        for (const auto& player : players)
            EXPECT_TRUE(player->sharesSamplesWith(*players[0])) << static_cast<int>(pool);
        for (Pool other : kAllPools) {
            if (other != pool) {
                EXPECT_FALSE(players[0]->sharesSamplesWith(*manager.players(other)[0]));
            }
        }
    }
    const auto& applause = manager.players(Pool::Palmas);
    applause[0]->play();
    applause[1]->play();
    // An extra applause player also shares the samples, and releasing it while all three sound
    // must not stop the pool's own players.
    auto extra = manager.returnPlayerPalmas();
    EXPECT_TRUE(extra->sharesSamplesWith(*applause[0]));
    extra->play();
    ASSERT_TRUE(eventually([&] { return applause[0]->isPlaying() && applause[1]->isPlaying() && extra->isPlaying(); }));
    extra.reset();
    EXPECT_TRUE(applause[0]->isPlaying());
    EXPECT_TRUE(applause[1]->isPlaying());
}

TEST_F(SoundManager, EffectsBeforeTheMusicStartsPlayNothingButMoveOn)
{
    KVSoundManager manager(defaults);
    manager.playMenu();
    manager.playMenu();
    manager.playErro();
    // Before startMainSound there are no players, but each call still moves its pool's counter:
    // two menu clicks give 2. A last index of -1 shows no player sounded.
    EXPECT_EQ(manager.playCounter(Pool::Menu), 2);
    EXPECT_EQ(manager.playCounter(Pool::Erro), 1);
    EXPECT_EQ(manager.lastPlayedIndex(Pool::Menu), -1);
    EXPECT_FALSE(manager.playerMainSound());
}

TEST_F(SoundManager, SwitchedOffBeforeThePlayersExistStartsTheMusicSilently)
{
    KVSoundManager manager(defaults);
    manager.saveSoundStatus(false);
    platform::IniUserDefaults file(defaults->path());
    EXPECT_FALSE(file.boolForKey("galdrent.Mirrel.SoundStatus"));
    EXPECT_TRUE(file.boolForKey("galdrent.Mirrel.SoundCheck"));

    manager.startMainSound();
    EXPECT_EQ(manager.playerMainSound()->mixerVolume(), 0);
    EXPECT_TRUE(manager.playerMainSound()->isPlaying());
    for (Pool pool : kAllPools)
        for (const auto& player : manager.players(pool))
            EXPECT_EQ(player->mixerVolume(), 0);
}

TEST_F(SoundManager, SevenSticksUseTheStickPlayersInTurn)
{
    KVSoundManager manager(defaults);
    manager.startMainSound();
    std::vector<int> order;
    for (int i = 0; i < 7; ++i) {
        manager.playVaretas();
        order.push_back(manager.lastPlayedIndex(Pool::Varetas));
    }
    // Seven plays over five players go round in turn, 0 to 4 and then 0 and 1, leaving the counter
    // at 7 mod 5 = 2. The first two players have sounded twice and the rest once.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(manager.playCounter(Pool::Varetas), 2);
    const auto& sticks = manager.players(Pool::Varetas);
    const std::vector<int> expected{2, 2, 1, 1, 1};
    EXPECT_TRUE(eventually([&] {
        for (int i = 0; i < 5; ++i)
            if (sticks[i]->playCount() != expected[i])
                return false;
        return true;
    }));
    for (Pool pool : kAllPools) {
        if (pool == Pool::Varetas)
            continue;
        EXPECT_EQ(manager.playCounter(pool), 0);
        for (const auto& player : manager.players(pool))
            EXPECT_EQ(player->playCount(), 0);
    }
}

int threadsOfThisProcess()
{
    // Counts the entries in /proc/self/task, one for each thread of this process.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The mixer's device: the one SDL has open. SDL numbers the devices it opens from 2
// (1 is its older interface's) and the mixer does not say which it has.
SDL_AudioDeviceID mixerDevice()
{
    // Tries the device IDs from 2 up to 63 and returns the first one that is not stopped. It
    // returns 0 if none is open, and the test then fails its assertion.
    for (SDL_AudioDeviceID id = 2; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
            return id;
    return 0;
}

// Five effects asked for while the mixer is busy (its lock held, as SDL's own thread
// holds it while it mixes) make at most one thread for the audio, not one each;
// once the mixer is free all five start and sound together, as the pool allows.
TEST_F(SoundManager, EffectsWhileTheMixerIsBusyWaitOnOneThreadAndThenAllSound)
{
    KVSoundManager manager(defaults);
    manager.startMainSound();
    const SDL_AudioDeviceID device = mixerDevice();
    ASSERT_NE(device, 0u);
    const int threadsBefore = threadsOfThisProcess();
    // Holding the device lock blocks the mixer as a mix in progress would; the five time-up plays
    // are requested while it is held.
    SDL_LockAudioDevice(device);
    for (int i = 0; i < KVSoundManager::kPlayersPerPool; ++i)
        manager.playFim();
    const int threadsWhileBusy = threadsOfThisProcess();
    SDL_UnlockAudioDevice(device);
    // At most one extra thread may appear while the lock is held, however many effects are
    // waiting.
    EXPECT_LE(threadsWhileBusy, threadsBefore + 1);
    const auto& players = manager.players(Pool::Fim);
    EXPECT_TRUE(eventually([&] {
        return std::all_of(players.begin(), players.end(), [](const auto& p) { return p->isPlaying(); });
    })) << "the five time-up sounds do not overlap";
}

TEST_F(SoundManager, MutingWhileSoundingKeepsEverythingRunningAtVolumeZero)
{
    KVSoundManager manager(defaults);
    manager.startMainSound();
    manager.playPalmas();
    const auto& applause = manager.players(Pool::Palmas)[0];
    ASSERT_TRUE(eventually([&] { return applause->isPlaying(); }));

    // Muting sets every mixer volume to 0 and stops nothing, so the applause and the music keep
    // running.
    manager.saveSoundStatus(false);
    EXPECT_EQ(applause->mixerVolume(), 0);
    EXPECT_EQ(manager.playerMainSound()->mixerVolume(), 0);
    EXPECT_TRUE(applause->isPlaying());
    EXPECT_TRUE(manager.playerMainSound()->isPlaying());

    // Played while off: it runs silently and the counter moves on.
    manager.playVaretas();
    // A stick played while muted still takes player 0 and moves the counter to 1.
    EXPECT_EQ(manager.playCounter(Pool::Varetas), 1);
    EXPECT_TRUE(eventually([&] { return manager.players(Pool::Varetas)[0]->playCount() == 1; }));

    manager.saveSoundStatus(true);
    EXPECT_EQ(manager.playerMainSound()->mixerVolume(), mixerLevel(0.3f));
    EXPECT_EQ(applause->mixerVolume(), mixerLevel(0.5f));
    // After unmuting, the music has still been played only once: unmuting restores volumes and
    // does not restart it.
    EXPECT_EQ(manager.playerMainSound()->playCount(), 1) << "the music is never restarted";
}

TEST_F(SoundManager, TheVolumeNotificationAppliesTheCurrentSwitch)
{
    KVSoundManager manager(defaults);
    manager.startMainSound();
    // The plain setter applies nothing by itself...
    manager.setSoundStatus(false);
    EXPECT_EQ(manager.playerMainSound()->mixerVolume(), mixerLevel(0.3f));
    // ...the notification does, to every player.
    platform::NotificationCenter::defaultCenter().postNotificationName("notificationUpdateVolume");
    EXPECT_EQ(manager.playerMainSound()->mixerVolume(), 0);
    EXPECT_EQ(manager.players(Pool::Erro)[4]->mixerVolume(), 0);
}

TEST_F(SoundManager, StartingAgainCreatesNothingAndLeavesTheMusicAlone)
{
    KVSoundManager manager(defaults);
    manager.startMainSound();
    const auto music = manager.playerMainSound();
    const auto firstClick = manager.players(Pool::Menu)[0];
    manager.startMainSound();
    manager.startMainSound();
    // Later startMainSound calls keep the same player objects and do not play the music again.
    EXPECT_EQ(manager.playerMainSound(), music);
    EXPECT_EQ(manager.players(Pool::Menu)[0], firstClick);
    EXPECT_EQ(music->playCount(), 1);
    EXPECT_TRUE(music->isPlaying());
}

TEST(AudioPlayer, AMissingSoundIsASilentPlayerThatStillTakesVolumesAndPlays)
{
    // A file that cannot be found gives a silent player instead of no player. It still takes a
    // volume (0.5 gives 64), and play() counts the call without ever reporting that it is playing.
    auto player = platform::AudioPlayer::fromBundle("no_such_sound", "wav", platform::AudioPlayer::Kind::Effect);
    EXPECT_TRUE(player->isSilent());
    player->setVolume(0.5f);
    EXPECT_EQ(player->mixerVolume(), 64);
    player->play();
    EXPECT_EQ(player->playCount(), 1);
    EXPECT_FALSE(player->isPlaying());
}

TEST(AudioPlayer, OpeningTheAudioLeavesCtrlCAndTerminationToTheGame)
{
    ASSERT_TRUE(platform::openAudio());
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action { };
        sigaction(signal, nullptr, &action);
        // After audio is opened, both SIGINT and SIGTERM must still have their default handlers.
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}

class SoundButton : public ::testing::Test {
protected:
    // KVSoundButton reads the shared manager, so turning the sound on before and after each test
    // keeps one test's switch from leaking into the next.
    void SetUp() override { KVSoundManager::shared().saveSoundStatus(true); }
    void TearDown() override { KVSoundManager::shared().saveSoundStatus(true); }
};

TEST_F(SoundButton, ShowsTheSwitchAsItWasWhenMade)
{
    KVSoundButton on;
    EXPECT_EQ(on.tag(), 1);
    EXPECT_EQ(on.imageName(), "Button_Sound_On");
    EXPECT_FALSE(on.icon().isNull());
    KVSoundManager::shared().saveSoundStatus(false);
    KVSoundButton off;
    EXPECT_EQ(off.tag(), 0);
    EXPECT_EQ(off.imageName(), "Button_Sound_Off");
    // A button takes its tag and image from the switch when it is made; later changes elsewhere do
    // not repaint it.
    EXPECT_EQ(on.imageName(), "Button_Sound_On") << "a button is not refreshed from elsewhere";
}

TEST_F(SoundButton, KeepsItsSizeInALayoutAndItsImageFillsIt)
{
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    auto* button = new KVSoundButton(&screen);
    layout->addWidget(button, 0, Qt::AlignCenter);
    screen.resize(300, 300);
    screen.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Even inside a centring layout the button stays 44x44, and its icon is the same size.
    EXPECT_EQ(button->size(), QSize(44, 44));
    EXPECT_EQ(button->iconSize(), QSize(44, 44));
}

TEST_F(SoundButton, EachButtonFlipsFromItsOwnTag)
{
    KVSoundButton first;
    KVSoundButton second;
    first.click();
    EXPECT_EQ(first.tag(), 0);
    EXPECT_EQ(first.imageName(), "Button_Sound_Off");
    EXPECT_FALSE(KVSoundManager::shared().getSoundStatus());
    EXPECT_FALSE(platform::IniUserDefaults::standardUserDefaults()->boolForKey("galdrent.Mirrel.SoundStatus"));
    EXPECT_EQ(second.tag(), 1);

    // The second still shows "on" while the sound is off: touching it turns
    // the sound off again.
    second.click();
    // Each click flips the button's own tag, not the manager's state: the second button goes from
    // 1 to 0 and sets the sound off again, even though it was already off.
    EXPECT_EQ(second.tag(), 0);
    EXPECT_EQ(second.imageName(), "Button_Sound_Off");
    EXPECT_FALSE(KVSoundManager::shared().getSoundStatus());

    first.click();
    EXPECT_EQ(first.imageName(), "Button_Sound_On");
    EXPECT_TRUE(KVSoundManager::shared().getSoundStatus());
    EXPECT_TRUE(platform::IniUserDefaults::standardUserDefaults()->boolForKey("galdrent.Mirrel.SoundStatus"));
}

} // namespace
