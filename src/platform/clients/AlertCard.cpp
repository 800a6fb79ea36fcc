/*
 * Builds a one-button alert on ServiceCard: a heading from makeTitle, a plain-text label and an OK
 * button stacked vertically. OK and cancel() share one path, since cancel() clicks OK, which
 * closes the card and then emits answered. defaultButton() and buttons() both hand back that same
 * OK.
 */
#include "platform/clients/AlertCard.h"

#include "platform/system/Localized.h"
#include "platform/ui/ServiceLook.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

AlertCard::AlertCard(const QString& title, QWidget* parent)
    : ServiceCard(parent)
{
    setObjectName(QStringLiteral("pushAlert"));
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    QLabel* heading = makeTitle(title);
    // Whatever a sender puts in it, the text is shown as it is, never as markup.
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("alertText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setTextFormat(Qt::PlainText);
    m_ok = new QPushButton(localized("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    layout->addWidget(heading);
    layout->addWidget(m_text);
    layout->addWidget(m_ok);
    dressServiceView(this);
    // close() comes before the signal because WA_DeleteOnClose has the event loop delete the card
    // later, so emitting answered afterwards still runs on a live object.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        close();
        emit answered();
    });
}

void AlertCard::setText(const QString& text)
{
    m_text->setText(text);
    fitContent();
}

QString AlertCard::text() const
{
    return m_text->text();
}

Qt::TextFormat AlertCard::textFormat() const
{
    return m_text->textFormat();
}

QList<QAbstractButton*> AlertCard::buttons() const
{
    return {m_ok};
}

void AlertCard::cancel()
{
    m_ok->click();
}

QAbstractButton* AlertCard::defaultButton() const
{
    return m_ok;
}

} // namespace platform
