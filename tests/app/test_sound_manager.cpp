#include "app/KVSoundButton.h"
#include "app/KVSoundManager.h"
#include "platform/Audio.h"
#include "platform/DataFolder.h"

#include <QElapsedTimer>
#include <QSettings>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using Pool = KVSoundManager::Pool;
constexpr Pool kAllPools[] = {Pool::Menu, Pool::Fim, Pool::Start, Pool::Palmas, Pool::Varetas, Pool::Erro};

QSettings defaults()
{
    return QSettings(platform::dataPath("UserDefaults.ini"), QSettings::IniFormat);
}

// Effects start on threads of their own; give them a moment.
bool eventually(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 3000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int mixerLevel(float level) { return static_cast<int>(std::lround(level * 128)); }

class SoundManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings s = defaults();
        s.clear();
        s.sync();
    }
};

TEST_F(SoundManager, FirstRunWritesBothKeysAndStartsTheMusicAudible)
{
    KVSoundManager manager;
    EXPECT_TRUE(manager.getSoundStatus());
    QSettings s = defaults();
    EXPECT_TRUE(s.value("galdrent.Mirrel.SoundStatus").toBool());
    EXPECT_TRUE(s.value("galdrent.Mirrel.SoundCheck").toBool());

    manager.startMainSound();
    ASSERT_TRUE(manager.playerMainSound());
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
    const Case cases[] = {
        {true, QVariant(), false}, // checked but the switch never written: off
        {true, false, false},
        {true, true, true},
        {false, false, true},      // not checked: a first run, whatever is stored
    };
    for (const Case& c : cases) {
        SetUp();
        {
            QSettings s = defaults();
            s.setValue("galdrent.Mirrel.SoundCheck", c.check);
            if (c.status.isValid())
                s.setValue("galdrent.Mirrel.SoundStatus", c.status);
        }
        KVSoundManager manager;
        EXPECT_EQ(manager.getSoundStatus(), c.expected) << c.check.toBool() << " " << c.status.toString().toStdString();
        manager.startMainSound();
        EXPECT_EQ(manager.playerMainSound()->mixerVolume(), c.expected ? mixerLevel(0.3f) : 0);
    }
}

TEST_F(SoundManager, BuildsThirtyAudiblePlayersFromTheBundledSounds)
{
    KVSoundManager manager;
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
    EXPECT_EQ(channels.size(), 30u) << "every effect player has a channel of its own";
}

TEST_F(SoundManager, EffectsBeforeTheMusicStartsPlayNothingButMoveOn)
{
    KVSoundManager manager;
    manager.playMenu();
    manager.playMenu();
    manager.playErro();
    EXPECT_EQ(manager.playCounter(Pool::Menu), 2);
    EXPECT_EQ(manager.playCounter(Pool::Erro), 1);
    EXPECT_EQ(manager.lastPlayedIndex(Pool::Menu), -1);
    EXPECT_FALSE(manager.playerMainSound());
}

TEST_F(SoundManager, SwitchedOffBeforeThePlayersExistStartsTheMusicSilently)
{
    KVSoundManager manager;
    manager.saveSoundStatus(false);
    EXPECT_FALSE(defaults().value("galdrent.Mirrel.SoundStatus").toBool());
    EXPECT_TRUE(defaults().value("galdrent.Mirrel.SoundCheck").toBool());

    manager.startMainSound();
    EXPECT_EQ(manager.playerMainSound()->mixerVolume(), 0);
    EXPECT_TRUE(manager.playerMainSound()->isPlaying());
    for (Pool pool : kAllPools)
        for (const auto& player : manager.players(pool))
            EXPECT_EQ(player->mixerVolume(), 0);
}

TEST_F(SoundManager, SevenSticksUseTheStickPlayersInTurn)
{
    KVSoundManager manager;
    manager.startMainSound();
    std::vector<int> order;
    for (int i = 0; i < 7; ++i) {
        manager.playVaretas();
        order.push_back(manager.lastPlayedIndex(Pool::Varetas));
    }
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

TEST_F(SoundManager, MutingWhileSoundingKeepsEverythingRunningAtVolumeZero)
{
    KVSoundManager manager;
    manager.startMainSound();
    manager.playPalmas();
    const auto& applause = manager.players(Pool::Palmas)[0];
    ASSERT_TRUE(eventually([&] { return applause->isPlaying(); }));

    manager.saveSoundStatus(false);
    EXPECT_EQ(applause->mixerVolume(), 0);
    EXPECT_EQ(manager.playerMainSound()->mixerVolume(), 0);
    EXPECT_TRUE(applause->isPlaying());
    EXPECT_TRUE(manager.playerMainSound()->isPlaying());

    // Played while off: it runs silently and the counter moves on.
    manager.playVaretas();
    EXPECT_EQ(manager.playCounter(Pool::Varetas), 1);
    EXPECT_TRUE(eventually([&] { return manager.players(Pool::Varetas)[0]->playCount() == 1; }));

    manager.saveSoundStatus(true);
    EXPECT_EQ(manager.playerMainSound()->mixerVolume(), mixerLevel(0.3f));
    EXPECT_EQ(applause->mixerVolume(), mixerLevel(0.5f));
    EXPECT_EQ(manager.playerMainSound()->playCount(), 1) << "the music is never restarted";
}

TEST_F(SoundManager, StartingAgainCreatesNothingAndLeavesTheMusicAlone)
{
    KVSoundManager manager;
    manager.startMainSound();
    const auto music = manager.playerMainSound();
    const auto firstClick = manager.players(Pool::Menu)[0];
    manager.startMainSound();
    manager.startMainSound();
    EXPECT_EQ(manager.playerMainSound(), music);
    EXPECT_EQ(manager.players(Pool::Menu)[0], firstClick);
    EXPECT_EQ(music->playCount(), 1);
    EXPECT_TRUE(music->isPlaying());
}

TEST(AudioPlayer, AMissingSoundIsASilentPlayerThatStillTakesVolumesAndPlays)
{
    auto player = platform::AudioPlayer::fromBundle("no_such_sound", "wav", platform::AudioPlayer::Kind::Effect);
    EXPECT_TRUE(player->isSilent());
    player->setVolume(0.5f);
    EXPECT_EQ(player->mixerVolume(), 64);
    player->play();
    EXPECT_EQ(player->playCount(), 1);
    EXPECT_FALSE(player->isPlaying());
}

class SoundButton : public ::testing::Test {
protected:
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
    EXPECT_EQ(on.imageName(), "Button_Sound_On") << "a button is not refreshed from elsewhere";
}

TEST_F(SoundButton, EachButtonFlipsFromItsOwnTag)
{
    KVSoundButton first;
    KVSoundButton second;
    first.click();
    EXPECT_EQ(first.tag(), 0);
    EXPECT_EQ(first.imageName(), "Button_Sound_Off");
    EXPECT_FALSE(KVSoundManager::shared().getSoundStatus());
    EXPECT_FALSE(defaults().value("galdrent.Mirrel.SoundStatus").toBool());
    EXPECT_EQ(second.tag(), 1);

    // The second still shows "on" while the sound is off: touching it turns
    // the sound off again.
    second.click();
    EXPECT_EQ(second.tag(), 0);
    EXPECT_EQ(second.imageName(), "Button_Sound_Off");
    EXPECT_FALSE(KVSoundManager::shared().getSoundStatus());

    first.click();
    EXPECT_EQ(first.imageName(), "Button_Sound_On");
    EXPECT_TRUE(KVSoundManager::shared().getSoundStatus());
    EXPECT_TRUE(defaults().value("galdrent.Mirrel.SoundStatus").toBool());
}

} // namespace
