#pragma once
#include <QPointer>
#include <QWidget>

// The gold ring around the control that has the keyboard, once the player moves
// among the controls with Tab: the game's own mark of focus, over wooden boards,
// tokens and fields alike. A touch (a click) puts it away until the next Tab.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    // Starts following the keyboard in the whole application (once).
    static void install();
    // The ring on show, if any.
    static FocusRing* shown();
    QWidget* target() const { return m_target; }

    explicit FocusRing(QWidget* target);
    // Lies around its control again after the control moved or changed size.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_target;
};
