#pragma once
#include <QString>

namespace platform {

// The strings table: the English text is the key, and a key missing from the
// table reads as itself.
QString localized(const char* english);
QString localized(const QString& english);

// Loads the table for the desktop's language from the bundle, when there is one.
void installTranslations();

} // namespace platform
