// Speed of the services the match calls while the player is touching sticks.
#include "platform/system/Audio.h"
#include "services/KVSoundManager.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <thread>

namespace {

// The benchmarks keep the player's own settings out of it.
struct PrivateDataFolder {
    PrivateDataFolder()
    {
        qputenv("MIRREL_DATA_DIR", dir.path().toUtf8());
        if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
            qputenv("SDL_AUDIODRIVER", "dummy");
    }
    QTemporaryDir dir;
};
PrivateDataFolder dataFolder;

int totalPlays(const KVSoundManager& sound)
{
    int plays = 0;
    for (const auto& player : sound.players(KVSoundManager::Pool::Varetas))
        plays += player->playCount();
    return plays;
}

// Starting an effect: the match calls this on every stick it takes, so the
// caller must not wait on the audio device (target: well under 50 us). Between
// two calls the sound gets going, as it does between two touches.
void BM_PlayEffect(benchmark::State& state)
{
    KVSoundManager& sound = KVSoundManager::shared();
    sound.startMainSound();
    int expected = totalPlays(sound);
    for (auto _ : state) {
        sound.playVaretas();
        state.PauseTiming();
        ++expected;
        while (totalPlays(sound) < expected)
            std::this_thread::yield();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayEffect)->Unit(benchmark::kMicrosecond);

} // namespace
