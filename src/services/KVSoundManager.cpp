/*
 * Plays the game's looping music and six pools of sound effects, muting them by volume from an
 * on/off switch kept in the user defaults. Construction registers for the volume notification and
 * reads the stored switch. startMainSound runs once: it builds the music player and five players
 * per effect from kPoolSounds, applies the switch, then starts the music. Each play call takes its
 * pool's next player from a rotating counter and hands it to the audio thread. saveSoundStatus and
 * the notification both end in updateSoundStatus, which sets each existing player's volume.
 */
#include "services/KVSoundManager.h"

#include "platform/storage/IniUserDefaults.h"
#include "platform/system/Audio.h"
#include "platform/system/NotificationCenter.h"

namespace {

// SoundCheck records that a choice was ever stored; SoundStatus holds the choice itself.
const QString kSoundStatusKey = QStringLiteral("galdrent.Mirrel.SoundStatus");
const QString kSoundCheckKey = QStringLiteral("galdrent.Mirrel.SoundCheck");

// One effect: its bundle file name and extension, and the volume its pool plays at while sound is
// on. The table is indexed by the Pool's integer value, so its order must follow the enum.
struct PoolSound {
    const char* name;
    const char* type;
    float level;
};

// In the order of KVSoundManager::Pool.
constexpr PoolSound kPoolSounds[KVSoundManager::kPoolCount] = {
    {"bubble", "wav", 1.0f},        // menu click
    {"Peh1", "wav", 0.5f},          // time is up
    {"varetas_Start", "mp3", 0.5f}, // a match starts
    {"Palmas2", "mp3", 0.5f},       // a new record
    {"vareta2", "mp3", 0.3f},       // a stick taken
    {"Peh2", "wav", 0.5f},          // a held stick touched
};

} // namespace

KVSoundManager& KVSoundManager::shared()
{
    // Never destroyed: the music plays until the process ends.
    static KVSoundManager* manager = new KVSoundManager;
    return *manager;
}

KVSoundManager::KVSoundManager()
    : KVSoundManager(platform::IniUserDefaults::standardUserDefaults())
{
}

KVSoundManager::KVSoundManager(std::shared_ptr<UserDefaults> defaults)
    : m_defaults(std::move(defaults))
{
    // Observing comes first; the lambda captures this, and the destructor's removeObserver is what
    // releases it.
    observeVolumeNotification();
    readSoundStatus();
}

void KVSoundManager::readSoundStatus()
{
    // The check flag, not the status, tells a first run apart, so a stored "off" stays off across
    // restarts.
    if (m_defaults->boolForKey(kSoundCheckKey)) {
        m_soundStatus = m_defaults->boolForKey(kSoundStatusKey);
    } else {
        // First run: sound on, and remember that the choice has been made.
        m_defaults->setBool(kSoundStatusKey, true);
        m_defaults->setBool(kSoundCheckKey, true);
        m_defaults->synchronize();
        m_soundStatus = true;
    }
}

KVSoundManager::~KVSoundManager()
{
    // Only a manager made for a test goes away; the shared one observes for good.
    platform::NotificationCenter::defaultCenter().removeObserver(m_volumeObserver);
}

void KVSoundManager::observeVolumeNotification()
{
    m_volumeObserver = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("notificationUpdateVolume"), [this] { updateSoundStatus(); });
}

float KVSoundManager::level(Pool pool)
{
    return kPoolSounds[index(pool)].level;
}

KVSoundManager::Player KVSoundManager::makePlayer(Pool pool, bool setLevel)
{
    const PoolSound& sound = kPoolSounds[index(pool)];
    Player player = platform::AudioPlayer::fromBundle(
        QLatin1String(sound.name), QLatin1String(sound.type), platform::AudioPlayer::Kind::Effect);
    player->prepareToPlay();
    if (setLevel)
        player->setVolume(sound.level);
    return player;
}

// The menu players keep the player's own full level.
KVSoundManager::Player KVSoundManager::returnPlayerMenu()
{
    // This player keeps its own volume when made here, but once it is in the pool,
    // updateSoundStatus sets it to the table's 1.0 or to 0.
    return makePlayer(Pool::Menu, false);
}
KVSoundManager::Player KVSoundManager::returnPlayerFim()
{
    return makePlayer(Pool::Fim, true);
}
KVSoundManager::Player KVSoundManager::returnPlayerStart()
{
    return makePlayer(Pool::Start, true);
}
KVSoundManager::Player KVSoundManager::returnPlayerPalmas()
{
    return makePlayer(Pool::Palmas, true);
}
KVSoundManager::Player KVSoundManager::returnPlayerVaretas()
{
    return makePlayer(Pool::Varetas, true);
}
KVSoundManager::Player KVSoundManager::returnPlayerErro()
{
    return makePlayer(Pool::Erro, true);
}

void KVSoundManager::startMainSound()
{
    std::call_once(m_startOnce, [this] {
        m_playerMainSound = platform::AudioPlayer::fromBundle(
            QStringLiteral("Abertura_1"), QStringLiteral("mp3"), platform::AudioPlayer::Kind::Music);
        m_playerMainSound->prepareToPlay();
        m_playerMainSound->setNumberOfLoops(-1);

        using Maker = Player (KVSoundManager::*)();
        // These are member pointers in Pool order, so m_pools[p] is filled by pool p's maker.
        constexpr Maker makers[kPoolCount] = {
            &KVSoundManager::returnPlayerMenu,
            &KVSoundManager::returnPlayerFim,
            &KVSoundManager::returnPlayerStart,
            &KVSoundManager::returnPlayerPalmas,
            &KVSoundManager::returnPlayerVaretas,
            &KVSoundManager::returnPlayerErro,
        };
        for (int p = 0; p < kPoolCount; ++p) {
            std::vector<Player> pool;
            pool.reserve(kPlayersPerPool);
            for (int i = 0; i < kPlayersPerPool; ++i)
                pool.push_back((this->*makers[p])());
            m_pools[p] = std::move(pool);
        }

        // The switch is applied before play, so with sound off the music starts already at volume
        // 0.
        updateSoundStatus();
        m_playerMainSound->play();
    });
}

void KVSoundManager::updateSoundStatus()
{
    // Before startMainSound there is no music player and every pool is empty, so a call then
    // changes nothing.
    if (m_playerMainSound)
        m_playerMainSound->setVolume(m_soundStatus ? kMusicLevel : 0.0f);
    for (int p = 0; p < kPoolCount; ++p) {
        const float on = kPoolSounds[p].level;
        for (const Player& player : m_pools[p])
            player->setVolume(m_soundStatus ? on : 0.0f);
    }
}

bool KVSoundManager::getSoundStatus() const
{
    return m_soundStatus;
}

void KVSoundManager::saveSoundStatus(bool on)
{
    // The value is written and synchronized before the in-memory switch changes, so the file holds
    // the choice at once.
    m_defaults->setBool(kSoundStatusKey, on);
    m_defaults->synchronize();
    m_soundStatus = on;
    updateSoundStatus();
}

void KVSoundManager::playEffect(Pool pool)
{
    const int p = index(pool);
    int& counter = m_counters[p];
    // Before startMainSound the pool is empty: nothing plays, yet the counter below still
    // advances.
    if (!m_pools[p].empty()) {
        Player player = m_pools[p][counter];
        m_lastPlayed[p] = counter;
        // The game's audio thread starts it: the caller never waits on the audio
        // device, and a burst of sticks makes no burst of threads.
        platform::playOnAudioThread(player);
    }
    // The counter cycles 0 to 4 for five players: at 4 it wraps to 0, so the sixth call reuses the
    // first player. The literal 3 is tied to kPlayersPerPool being 5.
    counter = counter > 3 ? 0 : counter + 1;
}

void KVSoundManager::playMenu()
{
    playEffect(Pool::Menu);
}
void KVSoundManager::playFim()
{
    playEffect(Pool::Fim);
}
void KVSoundManager::playStart()
{
    playEffect(Pool::Start);
}
void KVSoundManager::playPalmas()
{
    playEffect(Pool::Palmas);
}
void KVSoundManager::playVaretas()
{
    playEffect(Pool::Varetas);
}
void KVSoundManager::playErro()
{
    playEffect(Pool::Erro);
}
