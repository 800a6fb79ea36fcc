#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace platform {

QStringList textFamilies(const QStringList& installed)
{
    const QString emoji = QStringLiteral("Noto Color Emoji");
    QStringList families{QStringLiteral("Liberation Sans")};
    // A family that is not there is not named at all: Qt would look for it under every
    // alias of every font, and say so, each time a font with it is resolved.
    if (installed.contains(emoji, Qt::CaseInsensitive))
        families.append(emoji);
    return families;
}

void installFonts()
{
    // Names may hold emoji, which no text font has: they come from the colour font.
    const QStringList families = textFamilies(QFontDatabase::families());
    QFont::insertSubstitutions(QStringLiteral("Helvetica-Bold"), families);
    QFont::insertSubstitutions(QStringLiteral("Helvetica"), families);
    QFont font = QApplication::font();
    QFont::insertSubstitutions(font.family(), families);
    font.setFamilies(families);
    QApplication::setFont(font);
}

} // namespace platform
