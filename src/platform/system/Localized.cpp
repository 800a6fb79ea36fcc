/*
 * Looks up strings under one fixed context, keyed by their English text; until installTranslations
 * loads a bundled table, each lookup returns the English.
 */
#include "platform/system/Localized.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace platform {
namespace {
constexpr const char* kContext = "Mirrel";
}

QString localized(const char* english)
{
    return QCoreApplication::translate(kContext, english);
}

QString localized(const QString& english)
{
    const QByteArray key = english.toUtf8();
    return QCoreApplication::translate(kContext, key.constData());
}

void installTranslations()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Looks in :/strings for a file such as mirrel_de.qm that matches the locale; a translator
    // with nothing loaded is freed again.
    if (translator->load(QLocale(), QStringLiteral("mirrel"), QStringLiteral("_"), QStringLiteral(":/strings")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace platform
