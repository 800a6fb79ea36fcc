#pragma once
#include "platform/ui/ServiceCard.h"

#include <QUrl>
#include <QVariantMap>
#include <functional>

class QLabel;
class QPushButton;

namespace platform {

class StoreProductSheet;

class StoreProductSheetDelegate {
public:
    virtual ~StoreProductSheetDelegate() = default;
    // The player closed the sheet; the screen under it dismisses it.
    virtual void productViewControllerDidFinish(StoreProductSheet* sheet) = 0;
};

// The store's page for one item, a card over a screen that does not block it. The item
// is looked up in the bundle's store catalogue (resources/config/store.json); its page
// opens in the desktop's browser on request.
class StoreProductSheet : public platform::ServiceCard {
    Q_OBJECT
public:
    // Key of the item's identifier in the load parameters: a string of decimal digits.
    static const QString ItemIdentifierParameter;

    explicit StoreProductSheet(QWidget* parent = nullptr);

    StoreProductSheetDelegate* delegate() const { return m_delegate; }
    void setDelegate(StoreProductSheetDelegate* delegate) { m_delegate = delegate; }

    // Loads the item; the completion runs later on the main thread with the outcome
    // and, on failure, a description of what went wrong.
    void loadProductWithParameters_completionBlock(
        const QVariantMap& parameters, std::function<void(bool loaded, const QString& error)> completion);

    // Shows the sheet over its parent; completion runs once it is asked up.
    void present(std::function<void()> completion = {});
    // Closes the sheet for good, without asking the delegate.
    void dismiss();

    bool isLoaded() const { return m_loaded; }
    QUrl productPage() const { return m_page; }

    // The sheet's own controls, for the desktop and for tests.
    QPushButton* openButton() const { return m_open; }
    QPushButton* doneButton() const { return m_done; }

public slots:
    // Escape, Done or closing the sheet: the player is finished with it.
    void reject();

protected:
    void cancel() override { reject(); }
    QAbstractButton* defaultButton() const override;
    void closeEvent(QCloseEvent* event) override;

private:
    void finish();

    StoreProductSheetDelegate* m_delegate = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_done = nullptr;
    QUrl m_page;
    bool m_loaded = false;
    bool m_dismissed = false;
};

} // namespace platform
