#include "platform/system/Audio.h"

#include "platform/system/Bundle.h"
#include "platform/system/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>

namespace platform {
namespace {

std::once_flag openOnce;
bool mixerOpen = false;

bool tryOpen()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// The desktop's sound mixer lists the game's stream under the game's name, with its
// icon and as a game's sound (a mixer may treat the roles differently, e.g. lower
// music under a call). The environment may still set each of these.
void nameTheStream()
{
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    if (!name.isEmpty()) {
        SDL_SetHint(SDL_HINT_APP_NAME, name.constData());
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, name.constData());
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, name.constData());
    }
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    // SDL has no hint for the icon; PulseAudio's client library (and so PipeWire's
    // PulseAudio server) takes any property from a PULSE_PROP_ variable.
    const QByteArray icon = QGuiApplication::desktopFileName().toUtf8();
    const char* iconProperty = "PULSE_PROP_application.icon_name";
    if (!icon.isEmpty() && !qEnvironmentVariableIsSet(iconProperty))
        qputenv(iconProperty, icon);
}

void openMixer()
{
    // SDL would otherwise take over Ctrl+C and SIGTERM and turn them into events
    // that nobody reads here (Qt runs the event loop), so the game could not be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    nameTheStream();
    Mix_Init(MIX_INIT_MP3);
    if (tryOpen()) {
        mixerOpen = true;
        return;
    }
    log(lcAudio(),
        QStringLiteral("No audio device (%1): the game plays silently").arg(QString::fromUtf8(SDL_GetError())));
    // Without a device the mixer still runs on the silent driver, so players,
    // volumes and timings behave exactly as with sound.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    mixerOpen = tryOpen();
    if (!mixerOpen)
        log(lcAudio(), QStringLiteral("Silent audio driver failed too: %1").arg(QString::fromUtf8(SDL_GetError())));
}

// One mixer channel per effect player, reused once a player is gone.
std::mutex channelMutex;
std::vector<int> freeChannels;
int channelsInUse = 0;
int channelsAllocated = 0;

int takeChannel()
{
    std::lock_guard lock(channelMutex);
    if (!freeChannels.empty()) {
        const int channel = freeChannels.back();
        freeChannels.pop_back();
        return channel;
    }
    const int channel = channelsInUse++;
    if (channel >= channelsAllocated) {
        channelsAllocated = (channel / 32 + 1) * 32;
        Mix_AllocateChannels(channelsAllocated);
    }
    return channel;
}

void giveBackChannel(int channel)
{
    std::lock_guard lock(channelMutex);
    freeChannels.push_back(channel);
}

// The decoded effects in use, by file: a pool of players of one effect decodes it
// once. A chunk is freed when its last player goes.
std::mutex chunkMutex;
std::map<QString, std::weak_ptr<Mix_Chunk>> decodedChunks;

QByteArray readSound(const QString& path, bool& read)
{
    QFile file(path);
    read = file.open(QIODevice::ReadOnly);
    if (!read) {
        log(lcAudio(), QStringLiteral("Sound %1 cannot be read: %2").arg(path, file.errorString()));
        return {};
    }
    return file.readAll();
}

// The samples of the effect in the file, decoded unless a player already holds
// them; empty when the file cannot be read (`read` false, logged) or decoded.
std::shared_ptr<Mix_Chunk> sharedChunk(const QString& path, bool& read)
{
    std::lock_guard lock(chunkMutex);
    std::weak_ptr<Mix_Chunk>& entry = decodedChunks[path];
    read = true;
    if (std::shared_ptr<Mix_Chunk> chunk = entry.lock())
        return chunk;
    const QByteArray bytes = readSound(path, read);
    if (!read)
        return nullptr;
    // The chunk holds its own decoded samples.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1);
    if (!chunk)
        return nullptr;
    std::shared_ptr<Mix_Chunk> shared(chunk, [](Mix_Chunk* gone) { Mix_FreeChunk(gone); });
    entry = shared;
    return shared;
}

int toMixer(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The game's one audio thread besides SDL's: it starts the players handed to it one
// at a time, in order, and sleeps while there are none (no timer, no polling). Made
// on the first start and never ended: the sound manager that uses it lives as long
// as the process. A start costs its caller a lock and, only when the thread sleeps,
// one wake: no allocation, no thread.
class AudioThread {
public:
    static AudioThread& shared()
    {
        static AudioThread* thread = new AudioThread;
        return *thread;
    }

    // False when no thread could be made; the player has not started then.
    bool post(std::shared_ptr<AudioPlayer> player)
    {
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            if (!m_started && !start())
                return false;
            m_players.push_back(std::move(player));
            m_waiting.fetch_add(1, std::memory_order_relaxed);
            wake = m_sleeping;
            m_sleeping = false;
        }
        if (wake)
            m_wake.notify_one();
        return true;
    }

private:
    bool start()
    {
        try {
            std::thread([this] { run(); }).detach();
        } catch (const std::system_error& error) {
            log(lcAudio(), QStringLiteral("Audio thread cannot start: %1").arg(QString::fromLocal8Bit(error.what())));
            return false;
        }
        m_started = true;
        return true;
    }

    void run()
    {
        pthread_setname_np(pthread_self(), "mirrel-audio");
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_players.empty()) {
                // Effects come in bursts (sticks taken one after another): the thread
                // stays awake a moment before it sleeps, so that the next start of a
                // burst costs its caller no wake.
                lock.unlock();
                const auto awake = std::chrono::steady_clock::now() + kStayAwake;
                while (m_waiting.load(std::memory_order_relaxed) == 0 && std::chrono::steady_clock::now() < awake)
                    std::this_thread::yield();
                lock.lock();
                if (m_players.empty()) {
                    m_sleeping = true;
                    m_wake.wait(lock, [this] { return !m_players.empty(); });
                }
                continue;
            }
            std::shared_ptr<AudioPlayer> player = std::move(m_players.front());
            m_players.pop_front();
            m_waiting.fetch_sub(1, std::memory_order_relaxed);
            lock.unlock();
            player->play();
            // The player goes before the lock is taken again.
            player.reset();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<AudioPlayer>> m_players;
    std::atomic<int> m_waiting{0}; // m_players.size(), read without the lock
    bool m_sleeping = false;
    bool m_started = false;
    static constexpr auto kStayAwake = std::chrono::microseconds(200);
};

} // namespace

void playOnAudioThread(const std::shared_ptr<AudioPlayer>& player)
{
    if (!player)
        return;
    if (!AudioThread::shared().post(player))
        player->play();
}

bool openAudio()
{
    std::call_once(openOnce, openMixer);
    return mixerOpen;
}

QString audioDriverName()
{
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? QString::fromUtf8(name) : QString();
}

std::shared_ptr<AudioPlayer> AudioPlayer::fromBundle(const QString& name, const QString& type, Kind kind)
{
    const QString path = bundlePath(name, type);
    if (path.isEmpty())
        log(lcAudio(), QStringLiteral("Sound %1.%2 is missing").arg(name, type));
    return std::make_shared<AudioPlayer>(path, kind);
}

AudioPlayer::AudioPlayer(const QString& path, Kind kind)
    : m_kind(kind)
    , m_path(path)
{
    if (!openAudio())
        return;
    if (path.isEmpty())
        return;
    bool read = false;
    if (kind == Kind::Music) {
        m_bytes = readSound(path, read);
        if (read)
            m_music = Mix_LoadMUS_RW(SDL_RWFromConstMem(m_bytes.constData(), static_cast<int>(m_bytes.size())), 1);
    } else {
        m_chunk = sharedChunk(path, read);
    }
    if (!read)
        return;
    if (isSilent()) {
        log(lcAudio(), QStringLiteral("Sound %1 cannot be decoded: %2").arg(path, QString::fromUtf8(Mix_GetError())));
        m_bytes.clear();
        return;
    }
    if (m_chunk) {
        m_channel = takeChannel();
        Mix_Volume(m_channel, MIX_MAX_VOLUME);
    }
}

AudioPlayer::~AudioPlayer()
{
    if (m_chunk) {
        // Other players may keep the samples: only this player's channel stops.
        Mix_HaltChannel(m_channel);
        giveBackChannel(m_channel);
    }
    if (m_music)
        Mix_FreeMusic(m_music);
}

void AudioPlayer::setVolume(float volume)
{
    m_volume.store(volume);
    if (m_chunk)
        Mix_Volume(m_channel, toMixer(volume));
    else if (m_music)
        Mix_VolumeMusic(toMixer(volume));
}

int AudioPlayer::mixerVolume() const
{
    if (m_chunk)
        return Mix_Volume(m_channel, -1);
    if (m_music)
        return Mix_VolumeMusic(-1);
    return toMixer(m_volume.load());
}

void AudioPlayer::play()
{
    m_playCount.fetch_add(1);
    if (m_chunk) {
        if (Mix_PlayChannel(m_channel, m_chunk.get(), m_loops) < 0)
            log(lcAudio(), QStringLiteral("Sound cannot start: %1").arg(QString::fromUtf8(Mix_GetError())));
    } else if (m_music) {
        // The mixer counts plays where the player counts repeats.
        const int plays = m_loops < 0 ? -1 : m_loops + 1;
        if (Mix_PlayMusic(m_music, plays) < 0)
            log(lcAudio(), QStringLiteral("Music cannot start: %1").arg(QString::fromUtf8(Mix_GetError())));
        else
            Mix_VolumeMusic(toMixer(m_volume.load()));
    }
}

bool AudioPlayer::isPlaying() const
{
    if (m_chunk)
        return Mix_Playing(m_channel) != 0 && Mix_GetChunk(m_channel) == m_chunk.get();
    if (m_music)
        return Mix_PlayingMusic() != 0;
    return false;
}

} // namespace platform
