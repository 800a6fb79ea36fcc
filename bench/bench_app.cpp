// Speed of the services the match calls while the player is touching sticks.
#include "platform/system/Audio.h"
#include "services/KVSoundManager.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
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
// caller must not wait on the audio device (target: at most 10 us). Between
// two calls the sound gets going, as it does between two touches; with `idleMs`
// the audio thread has gone to sleep too, as between two sticks a player takes
// after a look at the table, and the start wakes it.
void playEffects(benchmark::State& state, int idleMs)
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
        if (idleMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
        state.ResumeTiming();
    }
}
void BM_PlayEffect(benchmark::State& state)
{
    playEffects(state, 0);
}
BENCHMARK(BM_PlayEffect)->Unit(benchmark::kMicrosecond);
void BM_PlayEffectAfterAPause(benchmark::State& state)
{
    playEffects(state, 2);
}
BENCHMARK(BM_PlayEffectAfterAPause)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace
