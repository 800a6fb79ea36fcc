#pragma once

namespace platform {
class ViewController;
}

// How the pause and end screens tell the game screen under them what to do next.
namespace GameScreenReturn {

enum class Flag { Menu, Refresh, Continue };

// Sets `flag` on `presenter` when it is a game screen and answers true; any other
// screen is left alone and the answer is false.
bool setFlag(platform::ViewController* presenter, Flag flag);

} // namespace GameScreenReturn
