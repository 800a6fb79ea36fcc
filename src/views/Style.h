#pragma once
#include <QBrush>
#include <QString>
class QWidget;

// The look every menu screen shares: wooden boards for buttons, round wooden tokens,
// bold cream captions on a dark band, sized for the idiom the game is laid out for.
// Widgets opt in through the layout's dynamic properties: board=true on a button,
// caption=true or title=true on a label, artwork=IMAGE on a token button or a picture,
// column=true on a box of menu buttons, sound=true on the sound switch.
namespace Style {

void applyScreenStyle(QWidget* screen);

// The screens are laid out for the idiom's screen. In a smaller window everything
// is drawn smaller by one factor (Device::scale()), so a screen keeps its
// proportions and fits whole: these two bring a screen's own sizes down with it.
// Every pixel size of a style sheet, by that factor.
QString scaledSheet(const QString& sheet);
// The layouts' spacing, margins and spacers, the minimum and maximum sizes the
// layout file gives, and each banner's slot (exactly its banner). Runs once a screen.
void fitToWindow(QWidget* screen);
// The same look on the outside services' screens (sign-in card, leaderboard):
// cream text, wooden buttons, the round name field; they are laid on the wood.
void applyServiceStyle(QWidget* view);
QBrush wood();

} // namespace Style
