#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>

// The application's delegate: start-up and application events, and the records
// store's stack, made once on first use.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static AppDelegate& shared();

    // --- Start-up and application events -----------------------------------------

    // --- Records store stack -----------------------------------------------------

private:
    AppDelegate();

    // --- Start-up state ----------------------------------------------------------

    // --- Records store stack state -----------------------------------------------
};
