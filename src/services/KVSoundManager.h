#pragma once
#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class AudioPlayer;
}
class UserDefaults;

// Music and sound effects, with the player's on/off switch.
//
// One looping tune and six effects. Each effect has a pool of five
// players used in turn, so up to five sounds of one effect overlap. The switch
// mutes by volume only: nothing is ever stopped, so the music goes on silently
// and comes back from wherever its loop has got to. The switch is kept in the
// user defaults and survives restarts.
class KVSoundManager {
public:
    using Player = std::shared_ptr<platform::AudioPlayer>;

    // The effect pools, in the order they are built and given their volume.
    enum class Pool { Menu, Fim, Start, Palmas, Varetas, Erro };
    static constexpr int kPoolCount = 6;
    static constexpr int kPlayersPerPool = 5;

    static KVSoundManager& shared();

    // The game reaches the manager only through shared(); tests make their own
    // to start from a fresh process's state. Reads the stored switch from the
    // standard user defaults, or from the given ones.
    KVSoundManager();
    explicit KVSoundManager(std::shared_ptr<UserDefaults> defaults);
    ~KVSoundManager();
    KVSoundManager(const KVSoundManager&) = delete;
    KVSoundManager& operator=(const KVSoundManager&) = delete;

    // The first call builds all players and starts the music; later calls do nothing.
    void startMainSound();

    // A new player for each pool, with the pool's sound and level.
    Player returnPlayerMenu();
    Player returnPlayerFim();
    Player returnPlayerStart();
    Player returnPlayerPalmas();
    Player returnPlayerVaretas();
    Player returnPlayerErro();

    // Takes the switch from the settings, or on the first run turns sound on and
    // stores that; done on construction, and again when the settings file changes
    // (a test that starts on a fresh data folder).
    void readSoundStatus();
    // Applies the switch to every player there is; the handler of "notificationUpdateVolume".
    void updateSoundStatus();
    bool getSoundStatus() const;
    // Stores the switch at once, sets it and applies it.
    void saveSoundStatus(bool on);
    // Plain accessors: the setter stores and applies nothing.
    bool soundStatus() const { return m_soundStatus; }
    void setSoundStatus(bool on) { m_soundStatus = on; }

    // Each plays its effect once and returns at once; the sound starts on the
    // game's one audio thread, so the caller never waits for the audio.
    void playMenu();
    void playFim();
    void playStart();
    void playPalmas();
    void playVaretas();
    void playErro();

    // --- What the manager holds, for whoever needs to look -------------------
    const Player& playerMainSound() const { return m_playerMainSound; }
    // Empty before startMainSound(), then five players for good.
    const std::vector<Player>& players(Pool pool) const { return m_pools[index(pool)]; }
    // The pool position the next play of the effect uses (0..4).
    int playCounter(Pool pool) const { return m_counters[index(pool)]; }
    // The pool position the last play of the effect sent to a player; -1 when none.
    int lastPlayedIndex(Pool pool) const { return m_lastPlayed[index(pool)]; }
    // The pool's level while the sound is on.
    static float level(Pool pool);
    static constexpr float kMusicLevel = 0.3f;

private:
    static constexpr int index(Pool pool) { return static_cast<int>(pool); }
    Player makePlayer(Pool pool, bool setLevel);
    void playEffect(Pool pool);
    void observeVolumeNotification();

    std::shared_ptr<UserDefaults> m_defaults;
    Player m_playerMainSound;
    std::array<std::vector<Player>, kPoolCount> m_pools;
    bool m_soundStatus = false;
    std::array<int, kPoolCount> m_counters{};
    std::array<int, kPoolCount> m_lastPlayed{-1, -1, -1, -1, -1, -1};
    std::once_flag m_startOnce;
    int m_volumeObserver = 0;
};
