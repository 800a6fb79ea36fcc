/*
 * Keeps Tab, Return and Escape inside one root widget. tabChain gathers the root's focusable
 * controls from Qt's focus chain, and moveFocusWithin cycles through that list. answerKey maps
 * plain Return or Enter to a button and Escape to a callback, using focusedButton and canWork to
 * choose the button.
 */
#include "platform/ui/KeyboardScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform::KeyboardScope {

QList<QWidget*> tabChain(const QWidget* root)
{
    QList<QWidget*> chain;
    if (!root || !root->isVisible())
        return chain;
    // The focus chain is circular: the walk stops when it comes back to root, or at a null link,
    // and keeps only root's own descendants.
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(root) && w->isEnabled())
            chain.append(w);
    }
    return chain;
}

bool moveFocusWithin(QWidget* root, bool next)
{
    const QList<QWidget*> chain = tabChain(root);
    if (chain.isEmpty())
        return false;
    const qsizetype count = chain.size();
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    // From nowhere in the chain, Tab starts at the first control and Shift+Tab at
    // the last; from the first control, Shift+Tab wraps round to the last.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QAbstractButton* focusedButton(const QWidget* root)
{
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    return focused && root->isAncestorOf(focused) ? focused : nullptr;
}

bool canWork(const QWidget* root, const QAbstractButton* button)
{
    // The button == root case lets a root that is itself a button count; isVisibleTo judges
    // visibility relative to root only.
    return button && button->isEnabled() && (button == root || button->isVisibleTo(root));
}

bool answerKey(
    QWidget* root, QKeyEvent* event, QAbstractButton* returnButton, const std::function<void()>& escape, bool keepsKeys)
{
    // Any modifier other than the keypad one, such as Shift+Return or Ctrl+Escape, is left for
    // others.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    std::function<void()> action;
    switch (event->key()) {
    case Qt::Key_Escape:
        // With keepsKeys but no escape callback, Escape is accepted and nothing runs.
        if (!escape && !keepsKeys)
            return false;
        action = escape;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QAbstractButton* button = focusedButton(root);
        if (!button)
            button = returnButton;
        if (!canWork(root, button)) {
            if (!keepsKeys)
                return false;
        } else {
            action = [button] { button->click(); };
        }
        break;
    }
    default: return false;
    }
    event->accept();
    // Repeats are accepted so they go no further, but only a first press acts.
    if (action && !event->isAutoRepeat())
        action();
    return true;
}

} // namespace platform::KeyboardScope
