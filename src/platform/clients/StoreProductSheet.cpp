/*
 * A card that shows one store item and offers to open its page in the browser. The constructor
 * builds the title, the text and the Open and Done buttons. The load call resolves the item
 * against the "store" configuration on a later event-loop pass, fills the labels and enables Open.
 * Done, reject, cancel and the window's close all lead to finish, which hands the decision to the
 * delegate when one is set and otherwise dismisses. m_dismissed marks the end of the sheet's life,
 * after which closing is accepted and finish does nothing.
 */
#include "platform/clients/StoreProductSheet.h"

#include "platform/storage/Config.h"
#include "platform/system/Localized.h"
#include "platform/system/WebAddress.h"
#include "platform/ui/ServiceLook.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

const QString StoreProductSheet::ItemIdentifierParameter = QStringLiteral("itemIdentifier");

StoreProductSheet::StoreProductSheet(QWidget* parent)
    : platform::ServiceCard(parent)
{
    setObjectName(QStringLiteral("storeSheet"));
    setWindowTitle(platform::localized("Store"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    // "Loading..." stays until the load's answer arrives.
    m_title = new QLabel(platform::localized("Loading..."), this);
    m_title->setObjectName(QStringLiteral("serviceTitle"));
    // Plain text, so catalogue strings are never read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_title->setFont(titleFont);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_open = new QPushButton(platform::localized("Open in the browser"), this);
    // Open stays disabled until a page has been resolved.
    m_open->setEnabled(false);
    m_done = new QPushButton(platform::localized("Done"), this);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    // One button a line: each keeps its whole title on the narrowest window.
    layout->addWidget(m_open);
    layout->addWidget(m_done);
    m_open->setObjectName(QStringLiteral("openButton"));
    m_done->setObjectName(QStringLiteral("doneButton"));
    platform::dressServiceView(this);

    // It opens whatever page the last successful load set.
    connect(m_open, &QPushButton::clicked, this, [this] { platform::openURL(m_page); });
    connect(m_done, &QPushButton::clicked, this, [this] { finish(); });
}

void StoreProductSheet::loadProductWithParameters_completionBlock(
    const QVariantMap& parameters, std::function<void(bool, const QString&)> completion)
{
    const QString identifier = parameters.value(ItemIdentifierParameter).toString();
    // The store answers later, as a real one would over the network.
    QPointer<StoreProductSheet> self(this);
    QTimer::singleShot(0, this, [self, identifier, completion = std::move(completion)] {
        if (!self)
            return;
        // One or more decimal digits: "42" passes, while "" and "4a" fail.
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        QString error;
        QUrl page;
        if (!digits.match(identifier).hasMatch()) {
            error = QStringLiteral("The store item identifier \"%1\" is not valid").arg(identifier);
        } else {
            // The catalogue's page format has "{id}" replaced by the identifier, so "item/{id}"
            // with 42 becomes "item/42".
            QString format = platform::configValue(QStringLiteral("store"), QStringLiteral("itemPage"));
            page = platform::urlWithString(format.replace(QLatin1String("{id}"), identifier));
            // A page that cannot be opened counts as a failure, just like a bad identifier.
            if (!platform::canOpenURL(page))
                error = QStringLiteral("The store has no page for item %1").arg(identifier);
        }
        if (error.isEmpty()) {
            self->m_loaded = true;
            self->m_page = page;
            // The title and text come from the keys "<id>.title" and "<id>.text". A missing title
            // falls back to "More Apps".
            const QString title = platform::configValue(QStringLiteral("store"), identifier + QStringLiteral(".title"));
            self->m_title->setText(title.isEmpty() ? platform::localized("More Apps") : platform::localized(title));
            self->m_text->setText(platform::localized(
                platform::configValue(QStringLiteral("store"), identifier + QStringLiteral(".text"))));
            self->m_open->setEnabled(true);
        } else {
            // On failure only the title changes: Open stays disabled and m_loaded stays false.
            self->m_title->setText(platform::localized("The store cannot be reached right now."));
        }
        // The sheet takes the size of what the store sent, so no line of it is cut.
        self->fitContent();
        // The completion receives (true, "") on success or (false, the message).
        if (completion)
            completion(error.isEmpty(), error);
    });
}

void StoreProductSheet::present(std::function<void()> completion)
{
    // The completion runs as soon as presentCard returns.
    presentCard();
    if (completion)
        completion();
}

void StoreProductSheet::dismiss()
{
    // The flag comes first, so a close arriving after this is accepted and not sent back to the
    // delegate.
    m_dismissed = true;
    hide();
    // The sheet deletes itself on the event loop; callers must not use it afterwards.
    deleteLater();
}

void StoreProductSheet::reject()
{
    // Escape or the window's close button: the same as Done.
    finish();
}

QAbstractButton* StoreProductSheet::defaultButton() const
{
    // Done, not Open, is the default button.
    return m_done;
}

void StoreProductSheet::closeEvent(QCloseEvent* event)
{
    if (m_dismissed) {
        event->accept();
        return;
    }
    // The delegate closes the sheet, or leaves it up.
    event->ignore();
    finish();
}

void StoreProductSheet::finish()
{
    // Once dismissed, nothing more reaches the delegate.
    if (m_dismissed)
        return;
    if (m_delegate)
        m_delegate->productViewControllerDidFinish(this);
    else
        dismiss();
}

} // namespace platform
