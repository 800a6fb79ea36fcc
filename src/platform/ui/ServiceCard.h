#pragma once
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace platform {

// A service's small card (the sign-in, a store page, a question) laid over the
// screen or window it belongs to, centred on it and kept centred, on the look the
// game hands in. It holds nothing up: the screen around it keeps working. Only one
// card is up at a time: a card asked for while another is open waits for it to close.
// While it is open it has the keyboard: Tab goes round its own controls, Return
// works the focused button or the card's default one, Escape is its Cancel; the
// screen beneath cannot take the keyboard from it (a click there works that screen's
// button, and the keyboard comes back to the card). When it closes, the keyboard goes
// back to the screen on top: to the control that had it, else to its default one.
class ServiceCard : public QWidget {
    Q_OBJECT
public:
    explicit ServiceCard(QWidget* parent = nullptr);
    ~ServiceCard() override;

    // Shows the card over its parent as soon as no other card is open.
    void presentCard();
    bool isWaiting() const { return m_waiting; }
    // The card that is up, if any.
    static ServiceCard* openCard();
    // The card's control that had the keyboard last, else its first one, takes it.
    void takeKeyboard();

protected:
    // What Escape does: by default the card closes.
    virtual void cancel() { close(); }
    // What Return works when no button of the card has the keyboard.
    virtual QAbstractButton* defaultButton() const { return nullptr; }
    // The control that has the keyboard when the card comes up.
    virtual QWidget* firstFocus() const;
    // Sizes the card to what it holds, at the width its parent leaves, and centres it.
    void fitContent();
    // The card's title, bold and centred, as plain text; also the name a screen
    // reader reads the card by. The caller lays it out.
    QLabel* makeTitle(const QString& text);

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void showNow();
    void centre();
    void keepKeyboard(QWidget* now);
    void giveBackKeyboard();
    bool m_waiting = false;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_lastFocus;
    QMetaObject::Connection m_focusWatch;
};

} // namespace platform
