#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QFont>

namespace platform {

void installFonts()
{
    const QString family = QStringLiteral("Liberation Sans");
    // Names may hold emoji, which no text font has: they come from the colour font.
    const QStringList withEmoji{family, QStringLiteral("Noto Color Emoji")};
    QFont::insertSubstitutions(QStringLiteral("Helvetica-Bold"), withEmoji);
    QFont::insertSubstitutions(QStringLiteral("Helvetica"), withEmoji);
    QFont font = QApplication::font();
    QFont::insertSubstitutions(font.family(), withEmoji);
    font.setFamilies(withEmoji);
    QApplication::setFont(font);
}

} // namespace platform
