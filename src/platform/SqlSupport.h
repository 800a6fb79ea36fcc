#pragma once
#include "rules/store/ObjectContext.h"

#include <QSqlError>
#include <QString>

// Small pieces that every part of the records store speaks SQL with.
namespace platform {

// A table or column name as SQL wants it; names come from the bundled model only.
inline QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// What went wrong, in the store's words, and whether the store was only busy.
inline ContextError sqlError(const QString& what, const QSqlError& error)
{
    // SQLITE_BUSY and SQLITE_LOCKED, with their extended forms.
    const int code = error.nativeErrorCode().toInt();
    return ContextError{what + QStringLiteral(": ") + error.text(),
                        QStringLiteral("driver: %1; database: %2; code: %3")
                            .arg(error.driverText(), error.databaseText(), error.nativeErrorCode()),
                        (code & 0xff) == 5 || (code & 0xff) == 6};
}

} // namespace platform
