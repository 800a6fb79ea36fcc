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

// What went wrong, in the store's words, whether the store was only busy, and
// whether the file itself is beyond use.
inline ContextError sqlError(const QString& what, const QSqlError& error)
{
    const int primary = error.nativeErrorCode().toInt() & 0xff;
    constexpr int kBusy = 5, kLocked = 6, kCorrupt = 11, kNotADatabase = 26;
    return ContextError{what + QStringLiteral(": ") + error.text(),
        QStringLiteral("driver: %1; database: %2; code: %3")
            .arg(error.driverText(), error.databaseText(), error.nativeErrorCode()),
        primary == kBusy || primary == kLocked, primary == kCorrupt || primary == kNotADatabase};
}

} // namespace platform
