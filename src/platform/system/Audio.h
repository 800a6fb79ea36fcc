#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>

struct Mix_Chunk;
struct _Mix_Music; // NOLINT(bugprone-reserved-identifier): SDL_mixer names its music so

// The game's audio players, on SDL2_mixer (audio subsystem only: Qt owns the
// window and the events). Every effect player has a mixer channel of its own, so
// its volume is that channel's volume and can change at any time, also while it
// sounds; the music player is the mixer's music stream. With no audio device the
// mixer runs on SDL's silent "dummy" driver and everything else behaves the same.
namespace platform {

class AudioPlayer {
public:
    enum class Kind { Effect, Music };

    // A player for a bundled sound, e.g. fromBundle("bubble", "wav", Kind::Effect).
    // A sound that is missing or cannot be decoded gives a silent player: it
    // takes volumes and plays like any other, and nothing is heard.
    static std::shared_ptr<AudioPlayer> fromBundle(const QString& name, const QString& type, Kind kind);

    AudioPlayer(const QString& path, Kind kind);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // The sound is decoded when the player is made; this only tells whether
    // there is anything to play.
    bool prepareToPlay() const { return !isSilent(); }

    // -1 repeats without end; n plays the sound n + 1 times.
    void setNumberOfLoops(int loops) { m_loops = loops; }
    int numberOfLoops() const { return m_loops; }

    // 0.0 (silent) to 1.0 (full). Callable from any thread; takes effect at once.
    void setVolume(float volume);
    float volume() const { return m_volume.load(); }
    // The level the mixer actually holds for this player, 0..128 (the stored
    // level for a silent player, scaled the same way).
    int mixerVolume() const;

    // Starts sounding and returns at once; a player that is still sounding
    // starts again from the beginning. Callable from any thread.
    void play();
    bool isPlaying() const;
    // How many times play() has run on this player.
    int playCount() const { return m_playCount.load(); }

    bool isSilent() const { return !m_chunk && !m_music; }
    // Effect players of one sound share its decoded samples: it is decoded once,
    // however many players it has, and freed with the last of them.
    bool sharesSamplesWith(const AudioPlayer& other) const { return m_chunk && m_chunk == other.m_chunk; }
    Kind kind() const { return m_kind; }
    // The file the sound was read from; empty when there was none.
    const QString& path() const { return m_path; }
    // The mixer channel of an effect player; -1 for the music.
    int channel() const { return m_channel; }

private:
    Kind m_kind;
    QString m_path;
    QByteArray m_bytes; // the music streams from these bytes: they live as long as the player
    std::shared_ptr<Mix_Chunk> m_chunk;
    _Mix_Music* m_music = nullptr;
    int m_channel = -1;
    int m_loops = 0;
    std::atomic<float> m_volume{1.0f};
    std::atomic<int> m_playCount{0};
};

// Starts the player on the game's one audio thread and returns at once, in a few
// microseconds: play() itself waits for the mixer's lock, which SDL's own thread
// holds while it mixes, and a caller such as a touch on a stick must not wait.
// Starts run in the order they were asked for, each as soon as the one before it
// has, and the queue keeps each player until its start has run. The thread is made
// by the first call and serves every later one; when it cannot be made, the player
// starts on the calling thread.
void playOnAudioThread(const std::shared_ptr<AudioPlayer>& player);

// Opens the audio device once per process, falling back to the silent driver
// when there is none. Players call it themselves; true once the mixer is open.
bool openAudio();

// The SDL audio driver in use ("dummy" when silent); empty before openAudio().
QString audioDriverName();

} // namespace platform
