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

// The screens are laid out for the idiom's screen and drawn larger or smaller by
// one factor (Device::scale()), so a screen keeps its proportions in any window:
// these bring a screen's own sizes to that factor.
// Every pixel size of a style sheet, by that factor.
QString scaledSheet(const QString& sheet);
// Sets a widget's own sheet, written for the idiom's screen, at the window's
// factor, and keeps it to fit again when the factor changes.
void setScaledStyleSheet(QWidget* widget, const QString& sheet);
// The layouts' spacing, margins and spacers, the minimum and maximum sizes the
// layout file gives, and each banner's slot (exactly its banner). The first call
// keeps the layout file's sizes; every call fits them to the window's factor.
void fitToWindow(QWidget* screen);
// Fits a styled screen made for another factor to the window's factor: sizes,
// artwork and every sheet set through setScaledStyleSheet.
void refit(QWidget* screen);
// The same look on the outside services' screens (sign-in card, leaderboard):
// cream text, wooden buttons, the round name field; they are laid on the wood.
void applyServiceStyle(QWidget* view);
QBrush wood();

} // namespace Style
