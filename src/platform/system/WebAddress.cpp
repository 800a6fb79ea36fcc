/*
 * Parses addresses strictly and lets through only valid http or https addresses with a host, the
 * scheme in any case; openURL repeats that check before the desktop opens one.
 */
#include "platform/system/WebAddress.h"

#include <QDesktopServices>

namespace platform {

QUrl urlWithString(const QString& text)
{
    return QUrl(text, QUrl::StrictMode);
}

bool canOpenURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool openURL(const QUrl& url)
{
    if (!canOpenURL(url))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform
