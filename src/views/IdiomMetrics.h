#pragma once
#include "platform/system/Device.h"

#include <QSize>

// Every size of the game's own that differs by device idiom, in points of the
// idiom's screen: one instance per idiom, the phone's and the tablet's (which
// serves every idiom that is not the phone). The window draws the game at one
// factor, larger or smaller than the idiom's screen, and the reader draws a size
// at that factor (Device::scaled, or Device::scale() where it sizes in fractions);
// the table holds the idiom's own figures. The screen and the banner are the platform's
// (Device).
struct IdiomMetrics {
    // Menu screens: the wooden board buttons, captions and titles, round tokens
    // (the sound switch takes a token's size too), artwork pictures and the
    // column that holds the menu buttons.
    int buttonFont;
    int buttonHeight;
    int buttonSidePadding;
    int captionFont;
    int titleFont;
    int tokenSize;
    int largeTokenSize;
    int pictureWidth;
    int columnWidth;

    // The outside services' screens: the sign-in card's title, the round name
    // field's corners and the leaderboard's column headings.
    int serviceTitleFont;
    int serviceFieldRadius;
    int serviceHeadingFont;

    // The game screen: score and time, the dark outline of the header's texts,
    // and the labels that rise from the field (font, outer glow, how far they rise).
    int figureFont;
    int headerOutline;
    int floatingFont;
    int floatingGlow;
    int floatingRise;

    // The ranking: rows, the section header with its title, and a row's parts.
    int rankingRowHeight;
    int rankingHeaderHeight;
    int rankingHeaderSideMargin;
    int rankingHeaderTitleHeight;
    int rankingHeaderTitleBottom;
    int rankingHeaderFont;
    QSize recordMarker;
    int positionFont;
    int positionWidth;
    int nameFont;
    int dateFont;
    int scoreFont;
    int scoreMinWidth;

    static const IdiomMetrics& of(platform::Idiom idiom);
    // The idiom the game is laid out for now.
    static const IdiomMetrics& current() { return of(platform::Device::idiom()); }
};

inline constexpr IdiomMetrics kPhoneMetrics{
    .buttonFont = 16,
    .buttonHeight = 34,
    .buttonSidePadding = 0,
    .captionFont = 17,
    .titleFont = 30,
    .tokenSize = 56,
    .largeTokenSize = 96,
    .pictureWidth = 240,
    .columnWidth = 260,
    .serviceTitleFont = 24,
    .serviceFieldRadius = 16,
    .serviceHeadingFont = 13,
    .figureFont = 24,
    .headerOutline = 3,
    .floatingFont = 30,
    .floatingGlow = 30,
    .floatingRise = 100,
    .rankingRowHeight = 60,
    .rankingHeaderHeight = 40,
    .rankingHeaderSideMargin = 15,
    .rankingHeaderTitleHeight = 20,
    .rankingHeaderTitleBottom = 4,
    .rankingHeaderFont = 16,
    .recordMarker = QSize(8, 40),
    .positionFont = 18,
    .positionWidth = 44,
    .nameFont = 18,
    .dateFont = 12,
    .scoreFont = 20,
    .scoreMinWidth = 60,
};

inline constexpr IdiomMetrics kTabletMetrics{
    .buttonFont = 32,
    .buttonHeight = 60,
    .buttonSidePadding = 10,
    .captionFont = 28,
    .titleFont = 56,
    .tokenSize = 96,
    .largeTokenSize = 160,
    .pictureWidth = 460,
    .columnWidth = 440,
    .serviceTitleFont = 40,
    .serviceFieldRadius = 22,
    .serviceHeadingFont = 22,
    .figureFont = 40,
    .headerOutline = 4,
    .floatingFont = 50,
    .floatingGlow = 50,
    .floatingRise = 150,
    .rankingRowHeight = 100,
    .rankingHeaderHeight = 80,
    .rankingHeaderSideMargin = 30,
    .rankingHeaderTitleHeight = 40,
    .rankingHeaderTitleBottom = 8,
    .rankingHeaderFont = 26,
    .recordMarker = QSize(14, 70),
    .positionFont = 32,
    .positionWidth = 80,
    .nameFont = 30,
    .dateFont = 20,
    .scoreFont = 34,
    .scoreMinWidth = 120,
};

inline const IdiomMetrics& IdiomMetrics::of(platform::Idiom idiom)
{
    return idiom == platform::Idiom::Phone ? kPhoneMetrics : kTabletMetrics;
}
