#pragma once

namespace platform {

// SIGTERM (a desktop logout, `kill`), SIGINT (Ctrl+C) and SIGHUP (the terminal
// went away) end the game the way closing its window does, so the analytics queue,
// pending saves and the audio are closed as on any other quit. The handler only
// writes a byte; the event loop reads it and quits.
void quitOnSignals();

} // namespace platform
