/*
 * Hands an address to the desktop only when it is valid, uses http or https and has a host;
 * anything else is logged and refused.
 */
#include "platform/WebAddress.h"

#include "platform/Log.h"

#include <QDesktopServices>

namespace platform {

bool openWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || address.host().isEmpty()) {
        log(QStringLiteral("Refused to open a non-web address"));
        return false;
    }
    return QDesktopServices::openUrl(address);
}

} // namespace platform
