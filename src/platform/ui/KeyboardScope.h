#pragma once
#include <QList>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace platform {

// What the keyboard does inside one screen or one card, written once for both.
// The keyboard never leaves the screen or card on top: Tab goes round its own
// controls, Return and Escape stand for its own buttons.
namespace KeyboardScope {

// The controls of `root` that Tab stops on, in the order Tab visits them: shown,
// enabled, and taking the keyboard from Tab. A control hidden inside `root`, or a
// root that is itself hidden, has none.
QList<QWidget*> tabChain(const QWidget* root);

// Tab and Shift+Tab move among tabChain(root) alone, round and round, from the
// control that has the keyboard (from either end when none of them has it). False
// when `root` has no control for the keyboard.
bool moveFocusWithin(QWidget* root, bool next);

// The button of `root` that has the keyboard, if any.
QAbstractButton* focusedButton(const QWidget* root);

// Whether `button` can be worked from the keyboard now, inside `root`.
bool canWork(const QWidget* root, const QAbstractButton* button);

// Answers a plain Return, Enter or Escape for `root`: Return or Enter works the
// focused button of `root`, else `returnButton`; Escape runs `escape`. A held
// key's repeats are taken but work nothing: one press, one action, as one touch.
// A key nothing stands for is left unaccepted for the window, unless `keepsKeys`
// (a card: Return and Escape never reach the screen below). True when taken.
bool answerKey(QWidget* root, QKeyEvent* event, QAbstractButton* returnButton, const std::function<void()>& escape,
    bool keepsKeys);

} // namespace KeyboardScope
} // namespace platform
