#pragma once
#include <QUrl>

namespace platform {

// Opens a web address in the desktop's browser. Only http and https addresses
// are opened; anything else (files, programs, custom schemes) is refused and
// logged. Returns whether the address was handed to the desktop.
bool openWebAddress(const QUrl& address);

} // namespace platform
