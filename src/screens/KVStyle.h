#pragma once
#include <QBrush>
class QWidget;

// The look every menu screen shares: wooden boards for buttons, round wooden tokens,
// bold cream captions on a dark band, sized for the idiom the game is laid out for.
// Widgets opt in through the layout's dynamic properties: board=true on a button,
// caption=true or title=true on a label, artwork=IMAGE on a token button or a picture,
// column=true on a box of menu buttons, sound=true on the sound switch.
namespace KVStyle {

void applyScreenStyle(QWidget* screen);

// The same look on the outside services' screens (sign-in card, leaderboard):
// cream text, wooden buttons, the round name field; they are laid on the wood.
void applyServiceStyle(QWidget* view);
QBrush wood();

// Text sizes of the idiom, in pixels: captions, titles, and the figures of play.
int captionPixels();
int titlePixels();
int figurePixels();

} // namespace KVStyle
