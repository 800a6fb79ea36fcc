#pragma once
#include <QString>
#include <QUrl>

// Opening web pages in the desktop's browser. Only http and https addresses with a
// host are ever handed on; anything else is refused without a word.
namespace platform {

// The address made from `text`, or an invalid one when the text makes no address.
QUrl urlWithString(const QString& text);

bool canOpenURL(const QUrl& url);

// Hands a web address to the desktop; false when it was refused.
bool openURL(const QUrl& url);

} // namespace platform
