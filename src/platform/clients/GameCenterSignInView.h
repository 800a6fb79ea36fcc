#pragma once
#include "platform/ui/ServiceCard.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {

// The sign-in card, laid over the screen that presents it. It holds nothing up:
// the screen's own buttons around it keep working, and it goes under any screen
// presented later, like the screen it lies on. While it is open on its screen it
// has the keyboard, so typing goes into its name field, never to the screen below.
class GameCenterSignInView : public ServiceCard {
    Q_OBJECT
public:
    explicit GameCenterSignInView(QWidget* parent = nullptr);
    ~GameCenterSignInView() override;

    // Shows the card centred over `presenter` (once no other card is open).
    void presentOver(QWidget* presenter);
    QWidget* presenter() const { return m_presenter; }
    bool isPresented() const { return m_presented; }

protected:
    // Dressed again, and fitted, at a new factor of the window.
    bool event(QEvent* event) override;
    void cancel() override { finish(false); }
    QAbstractButton* defaultButton() const override;
    QWidget* firstFocus() const override;

private:
    void finish(bool signIn);

    QLineEdit* m_alias = nullptr;
    QLabel* m_why = nullptr;
    QPushButton* m_signIn = nullptr;
    QPointer<QWidget> m_presenter;
    bool m_presented = false;
    bool m_answered = false;
};

} // namespace platform
