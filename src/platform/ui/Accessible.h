#pragma once
#include <QAccessible>
#include <QString>

class QLabel;
class QWidget;

namespace platform {

// What a screen reader hears of the game's own controls, for those a stock Qt
// widget does not already tell: a drawn control (an advertisement, a like) read
// as a button that a reader can press, a card read as a dialog, and a number on
// show (the score, the time) read as one named value that says when it changes.
namespace Accessible {

// Reads `widget` as a control of `role` named `name` (words from the strings
// table). A Button is pressed by a reader as a touch presses it: a left click in
// its middle. A Dialog is read as modal: the screen under it takes no keys.
void present(QWidget* widget, QAccessible::Role role, const QString& name);

// Reads `label` as the value it shows, named `name` ("Score": "12").
void nameValue(QLabel* label, const QString& name);

// Shows `text` in a label named by nameValue and tells a screen reader of the
// change; the same text again tells nothing.
void setValue(QLabel* label, const QString& text);

// How many value changes setValue has told so far, and of which label the last.
// Qt hands a change on to the desktop only while a reader listens (never on the
// offscreen platform), so what was told is counted here as well.
int valueChangesTold();
const QObject* lastValueTold();

} // namespace Accessible
} // namespace platform
