#pragma once

namespace platform {

// How long each of the game's timed changes takes, in milliseconds, kept in one
// place so that tests can make them all instant at once (0: done on the next turn
// of the event loop).
struct AnimationLengths {
    int transition = 300; // a screen's cross-dissolve in or out
    int fade = 600;       // the field fading away at the end of a match
    int scroll = 300;     // an animated scroll of a list to a row
    int adLoad = 350;     // an advertisement's load, before its callback
    // A window being resized shows its last pictures scaled, and draws them afresh
    // once its size has held this long.
    int resizeSettle = 150;

    // Every change at once.
    static constexpr AnimationLengths instant() { return {0, 0, 0, 0, 0}; }
};

// The lengths in force, read when each change starts; a test changes them here.
AnimationLengths& animationLengths();

} // namespace platform
