#include "platform/Localized.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// The strings table ships in English and Portuguese; a text missing from a table
// reads as the English key.
TEST(StringsTable, PortugueseTableTranslatesTheScreensAndFallsBackToEnglish)
{
    QTranslator portuguese;
    ASSERT_TRUE(portuguese.load(QStringLiteral(":/strings/mirrel_pt.qm")));
    QCoreApplication::installTranslator(&portuguese);
    EXPECT_EQ(platform::localized("Play"), QStringLiteral("Jogar"));
    EXPECT_EQ(platform::localized("Put your name here"), QStringLiteral("Coloque seu nome aqui"));
    EXPECT_EQ(platform::localized("Rate Mirrel HD"), QStringLiteral("Avaliar Mirrel HD"));
    EXPECT_EQ(platform::localized("MM/dd/yyyy"), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(platform::localized("A text nobody wrote"), QStringLiteral("A text nobody wrote"));
    QCoreApplication::removeTranslator(&portuguese);

    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/strings/mirrel_en.qm")));
    QCoreApplication::installTranslator(&english);
    for (const char* text : {"Play", "GAME OVER", "Congratulations", "Back to Menu", "About Ostravela"})
        EXPECT_EQ(platform::localized(text), QString::fromUtf8(text));
    QCoreApplication::removeTranslator(&english);
}

} // namespace
