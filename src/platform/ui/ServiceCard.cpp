#include "platform/ui/ServiceCard.h"

#include "platform/system/Device.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/KeyboardScope.h"
#include "platform/ui/ServiceLook.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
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
    // Read as a dialog, by its title once it has one.
    Accessible::present(this, QAccessible::Dialog, QString());
}

ServiceCard::~ServiceCard()
{
    // The card's controls go after this, and with the one that has the keyboard the
    // focus moves: the card must not hear of it while it is half gone (at quit).
    QObject::disconnect(m_focusWatch);
}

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
    // Where the keyboard goes back to: the screen's control that had it, also
    // through cards that came up one after the other.
    QWidget* before = QApplication::focusWidget();
    for (QWidget* w = before; w; w = w->parentWidget()) {
        if (auto* card = qobject_cast<ServiceCard*>(w)) {
            before = card == this ? m_focusBefore.data() : card->m_focusBefore.data();
            break;
        }
    }
    m_focusBefore = before;
    if (!m_focusWatch)
        m_focusWatch
            = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepKeyboard(now); });
    show();
    raise();
    // The card has the keyboard at once, unless its screen is covered now: it then
    // takes it when that screen is back on top.
    if (isVisible())
        takeKeyboard();
}

void ServiceCard::takeKeyboard()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus) && focus->isVisible())
        return;
    QWidget* to
        = m_lastFocus && m_lastFocus->isVisible() && m_lastFocus->isEnabled() ? m_lastFocus.data() : firstFocus();
    if (to)
        to->setFocus(Qt::OtherFocusReason);
}

void ServiceCard::keepKeyboard(QWidget* now)
{
    if (!now || shownCard() != this || !isVisible())
        return;
    if (isAncestorOf(now)) {
        m_lastFocus = now;
        return;
    }
    // Visible, the card lies on the screen on top (a covered screen is hidden with
    // its card), so nothing else of its window may have the keyboard.
    if (now != this && now->window() == window())
        takeKeyboard();
}

void ServiceCard::giveBackKeyboard()
{
    auto* shownIn = qobject_cast<Window*>(window());
    ViewController* top = shownIn ? shownIn->topViewController() : nullptr;
    QWidget* before = m_focusBefore;
    if (before && before->isVisible() && before->isEnabled() && (!top || top == before || top->isAncestorOf(before)))
        before->setFocus(Qt::OtherFocusReason);
    else if (top)
        top->takeKeyboard();
    else if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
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
    // Moved before Qt moves it on by itself, which would leave it on this card's
    // hidden controls: the screen beneath has it back.
    if (ServiceCard* next = openCard(); !next || !next->isVisible())
        giveBackKeyboard();
}

QWidget* ServiceCard::firstFocus() const
{
    if (QAbstractButton* button = defaultButton())
        return button;
    return KeyboardScope::tabChain(this).value(0);
}

QLabel* ServiceCard::makeTitle(const QString& text)
{
    auto* title = new QLabel(text, this);
    title->setObjectName(QStringLiteral("serviceTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setBold(true);
    font.setPixelSize(20);
    title->setFont(font);
    return title;
}

void ServiceCard::fitContent()
{
    // A margin of the screen shows around it even on the narrowest window; it grows
    // and shrinks with the factor the screens are drawn at, as its texts do.
    if (auto* title = findChild<QLabel*>(QStringLiteral("serviceTitle")))
        setAccessibleName(title->text());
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
    // The card takes Return and Escape whatever it does with them: they never reach
    // the screen below.
    if (!KeyboardScope::answerKey(
            this, event, defaultButton(), [this] { cancel(); }, true))
        QWidget::keyPressEvent(event);
}

bool ServiceCard::focusNextPrevChild(bool next)
{
    return KeyboardScope::moveFocusWithin(this, next);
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
