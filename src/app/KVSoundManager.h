/*
 * Reached only through shared(); all screens therefore see one sound switch.
 */
#pragma once

// Music and sound effects, with the player's on/off switch.
class KVSoundManager {
public:
    static KVSoundManager& shared();

    void startMainSound();
    void updateSoundStatus();
    bool getSoundStatus() const;
    void saveSoundStatus(bool on);
    bool soundStatus() const { return m_soundStatus; }
    void setSoundStatus(bool on) { m_soundStatus = on; }

    void playMenu();
    void playFim();
    void playStart();
    void playPalmas();
    void playVaretas();
    void playErro();

private:
    KVSoundManager();
    // Sound starts switched on.
    bool m_soundStatus = true;
};
