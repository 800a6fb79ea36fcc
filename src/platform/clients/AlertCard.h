#pragma once
#include "platform/ui/ServiceCard.h"

#include <QList>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace platform {

// A push's alert in the game's own look: a title, the text as plain text and a
// single OK, which Return and Escape press as well. Like every card it comes up
// when no other card is open and has the keyboard while it is up.
class AlertCard : public ServiceCard {
    Q_OBJECT
public:
    AlertCard(const QString& title, QWidget* parent);

    void setText(const QString& text);
    QString text() const;
    Qt::TextFormat textFormat() const;
    // The card's one button, OK.
    QList<QAbstractButton*> buttons() const;

signals:
    // The player closed the alert with its OK.
    void answered();

protected:
    void cancel() override;
    QAbstractButton* defaultButton() const override;

private:
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace platform
