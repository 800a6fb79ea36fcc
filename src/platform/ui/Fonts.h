#pragma once
#include <QStringList>

namespace platform {

// The game's fonts, whatever else the machine has: "Helvetica" and the system font
// are Liberation Sans, and emoji in players' names come in colour where the colour
// emoji font is installed.
void installFonts();

// The families text is drawn with, given the families the machine has: Liberation
// Sans, then Noto Color Emoji when it is there. The emoji font is only recommended:
// without it, emoji come from whichever installed font has them (or show as the
// font's box for a missing character) and every other letter is unchanged.
QStringList textFamilies(const QStringList& installed);

} // namespace platform
