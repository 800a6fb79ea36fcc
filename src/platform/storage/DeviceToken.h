#pragma once
#include <QByteArray>

namespace platform {

// This installation's push token: 32 random bytes made on first use and kept,
// readable by the player alone, in the data folder.
QByteArray deviceToken();

} // namespace platform
