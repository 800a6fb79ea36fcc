#pragma once

namespace platform {

// The game's fonts, whatever else the machine has: "Helvetica" and the system font
// are Liberation Sans, and emoji in players' names come in colour.
void installFonts();

} // namespace platform
