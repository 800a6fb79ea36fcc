/*
 * Loads the Portuguese and English string tables from resources with QTranslator and checks what
 * platform::localized(), the house advertisements, the sign-in card, the leaderboard and the like
 * control show with each table. Each table is installed just before the texts are built and
 * removed afterwards, so text made after the removal is no longer translated through it.
 */
#include "platform/clients/GameCenter.h"
#include "platform/clients/SocialNetwork.h"
#include "platform/system/Localized.h"
#include "services/GameHouseAds.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// The strings table ships in English and Portuguese; a text missing from a table
// reads as the English key.
TEST(StringsTable, PortugueseTableTranslatesTheScreensAndFallsBackToEnglish)
{
    QTranslator portuguese;
    // The load is asserted before installing, so a missing table ends the test without leaving a
    // translator behind.
    ASSERT_TRUE(portuguese.load(QStringLiteral(":/strings/mirrel_pt.qm")));
    QCoreApplication::installTranslator(&portuguese);
    EXPECT_EQ(platform::localized("Play"), QStringLiteral("Jogar"));
    EXPECT_EQ(platform::localized("Put your name here"), QStringLiteral("Coloque seu nome aqui"));
    EXPECT_EQ(platform::localized("Rate Mirrel HD"), QStringLiteral("Avaliar Mirrel HD"));
    // The date pattern is itself a translated string, which moves the day ahead of the month in
    // Portuguese.
    EXPECT_EQ(platform::localized("MM/dd/yyyy"), QStringLiteral("dd/MM/yyyy"));
    // A key the table lacks comes back as the key itself.
    EXPECT_EQ(platform::localized("A text nobody wrote"), QStringLiteral("A text nobody wrote"));
    QCoreApplication::removeTranslator(&portuguese);

    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/strings/mirrel_en.qm")));
    QCoreApplication::installTranslator(&english);
    for (const char* text : {"Play", "GAME OVER", "Congratulations", "Back to Menu", "About Ostravela"})
        EXPECT_EQ(platform::localized(text), QString::fromUtf8(text));
    QCoreApplication::removeTranslator(&english);
}

// The game's own advertisements and the Game Center card and leaderboard speak the
// player's language like every other screen.
TEST(StringsTable, AdvertisementsAndGameCenterAreTranslatedToo)
{
    QTranslator portuguese;
    ASSERT_TRUE(portuguese.load(QStringLiteral(":/strings/mirrel_pt.qm")));
    QCoreApplication::installTranslator(&portuguese);
    // The texts are built while the Portuguese table is installed; front() and back() rely on the
    // list having at least one entry.
    const std::vector<HouseAdText> ads = houseAdTexts();
    EXPECT_EQ(ads.front().tagline.toStdString(), "71 varetas, 120 segundos. Quantas você pega?");
    EXPECT_EQ(ads.back().headline.toStdString(), "Preta vale 100");
    for (const HouseAdText& ad : ads) {
        for (const QString& english : {ad.headline, ad.tagline, ad.shortTagline})
            EXPECT_FALSE(english.isEmpty());
    }

    platform::GameCenterSignInView card;
    QStringList cardTexts;
    for (auto* button : card.findChildren<QPushButton*>())
        cardTexts << button->text();
    // Sorting removes any dependence on the order findChildren() returns the widgets in.
    cardTexts.sort();
    EXPECT_EQ(cardTexts.join(", ").toStdString(), "Cancelar, Entrar");
    platform::GameCenterViewController board;
    board.loadViewIfNeeded();
    // With an empty identifier and an appearance begun, the board's labels are expected to be just
    // its title and the prompt to sign in.
    board.setLeaderboardIdentifier({});
    board.beginAppearance(false);
    QStringList boardTexts;
    for (auto* label : board.findChildren<QLabel*>())
        boardTexts << label->text();
    boardTexts.sort();
    EXPECT_EQ(boardTexts.join(", ").toStdString(), "Entre no Game Center para ver o placar., Placar");
    QCoreApplication::removeTranslator(&portuguese);
}

// The About screen's like control says its word in Portuguese too, and is wide
// enough for it beside the thumb.
TEST(StringsTable, TheLikeControlSpeaksThePlayersLanguage)
{
    // Each pass installs one table, builds a fresh control under it and removes the table again at
    // the end.
    for (const auto& [table, word] : {std::pair{"mirrel_pt", "Curtir"}, std::pair{"mirrel_en", "Like"}}) {
        SCOPED_TRACE(table);
        QTranslator strings;
        ASSERT_TRUE(strings.load(QStringLiteral(":/strings/%1.qm").arg(table)));
        QCoreApplication::installTranslator(&strings);
        platform::SocialLikeControl like;
        EXPECT_EQ(like.text(), QString::fromUtf8(word));
        QFont font = like.font();
        font.setBold(true);
        // The caption is measured in bold at half the hint's height; with a 20-pixel font and a
        // 40-pixel advance the hint must be at least 66 wide.
        font.setPixelSize(like.sizeHint().height() / 2);
        EXPECT_GE(like.sizeHint().width(), QFontMetrics(font).horizontalAdvance(like.text()) + 26);
        QCoreApplication::removeTranslator(&strings);
    }
}

} // namespace
