#include "platform/ui/ServiceCard.h"

#include "platform/system/Device.h"
#include "platform/ui/ServiceLook.h"
#include "platform/ui/ViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QList>
#include <QPainter>

#include <algorithm>

namespace platform {
namespace {

QPointer<ServiceCard>& shownCard()
{
    static QPointer<ServiceCard> card;
    return card;
}

// Cards that wait for the open one to close, in the order they were asked for.
QList<QPointer<ServiceCard>>& waitingCards()
{
    static QList<QPointer<ServiceCard>> cards;
    return cards;
}

} // namespace

ServiceCard::ServiceCard(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

ServiceCard::~ServiceCard() = default;

ServiceCard* ServiceCard::openCard()
{
    // A card under a screen presented later is still open: it is there when the
    // player comes back to its screen.
    ServiceCard* card = shownCard();
    return card && !card->isHidden() ? card : nullptr;
}

void ServiceCard::presentCard()
{
    if (ServiceCard* other = openCard(); other && other != this) {
        m_waiting = true;
        waitingCards().append(this);
        return;
    }
    showNow();
}

void ServiceCard::showNow()
{
    m_waiting = false;
    shownCard() = this;
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    fitContent();
    show();
    raise();
    if (QWidget* first = firstFocus())
        first->setFocus(Qt::OtherFocusReason);
}

void ServiceCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only a card that closes makes way; one whose screen is hidden stays open.
    if (shownCard() != this || !isHidden())
        return;
    shownCard() = nullptr;
    // The next card that waited comes up now, unless it went away meanwhile.
    while (!waitingCards().isEmpty()) {
        QPointer<ServiceCard> next = waitingCards().takeFirst();
        if (next && next != this) {
            next->showNow();
            break;
        }
    }
}

QWidget* ServiceCard::firstFocus() const
{
    if (QAbstractButton* button = defaultButton())
        return button;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this))
            return w;
    return nullptr;
}

void ServiceCard::fitContent()
{
    // A margin of the screen shows around it even on the narrowest window; it grows
    // and shrinks with the factor the screens are drawn at, as its texts do.
    const int widest = std::max(200, Device::scaled(460));
    const int width = parentWidget() ? std::clamp(parentWidget()->width() - Device::scaled(40), 200, widest)
                                     : std::max(sizeHint().width(), 300);
    setFixedWidth(width);
    if (QLayout* box = layout()) {
        box->activate();
        const int height = box->hasHeightForWidth() ? box->totalHeightForWidth(width) : box->totalSizeHint().height();
        setFixedHeight(std::max(height, box->totalMinimumSize().height()));
    } else {
        adjustSize();
    }
    centre();
}

void ServiceCard::centre()
{
    if (QWidget* over = parentWidget(); over && !isWindow())
        move((over->width() - width()) / 2, (over->height() - height()) / 2);
}

bool ServiceCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitContent();
    return QWidget::eventFilter(watched, event);
}

void ServiceCard::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        event->accept();
        if (!event->isAutoRepeat())
            cancel();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The card takes the key whatever it does with it: it never reaches the screen below.
        event->accept();
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        QAbstractButton* button = focused && isAncestorOf(focused) ? focused : defaultButton();
        if (button && button->isEnabled() && !event->isAutoRepeat())
            button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ServiceCard::focusNextPrevChild(bool next)
{
    return moveFocusWithin(this, next);
}

void ServiceCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(serviceBackground(Qt::white));
    p.drawRoundedRect(card, 14, 14);
    // A shade and a rim set the card apart from a screen of the same background.
    p.setBrush(QColor(0, 0, 0, 50));
    p.setPen(QPen(QColor(0, 0, 0, 120), 2));
    p.drawRoundedRect(card, 14, 14);
}

} // namespace platform
