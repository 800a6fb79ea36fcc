/*
 * A single shared instance. The only state is the sound switch: getSoundStatus and saveSoundStatus
 * read and assign the same field as the header's inline accessors, and the play calls return
 * without effect.
 */
#include "app/KVSoundManager.h"

// Placeholder bodies until the audio layer lands.
KVSoundManager& KVSoundManager::shared()
{
    static KVSoundManager manager;
    return manager;
}
KVSoundManager::KVSoundManager() = default;
void KVSoundManager::startMainSound() {}
void KVSoundManager::updateSoundStatus() {}
bool KVSoundManager::getSoundStatus() const { return m_soundStatus; }
void KVSoundManager::saveSoundStatus(bool on) { m_soundStatus = on; }
void KVSoundManager::playMenu() {}
void KVSoundManager::playFim() {}
void KVSoundManager::playStart() {}
void KVSoundManager::playPalmas() {}
void KVSoundManager::playVaretas() {}
void KVSoundManager::playErro() {}
