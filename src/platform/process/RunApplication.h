#pragma once
#include <functional>

namespace platform {

class Storyboard;

class ApplicationDelegate;

// The game's whole run: command line, desktop set-up, window, launch, event loop.
// The game names itself and its version (QCoreApplication's application name and
// version) before calling: the window title and --version show them.
// `storyboard` gives the storyboard whose initial screen opens the window (may
// answer nullptr: the window stays empty). Answers the process's exit code.
int runApplication(
    int argc, char** argv, ApplicationDelegate& delegate, const std::function<Storyboard*()>& storyboard);

} // namespace platform
