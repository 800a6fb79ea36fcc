#pragma once
#include "rules/game/MatchAnalyticsWords.h"

#include <QString>

// Every screen name and event word the game sends to analytics, sent as they stand
// (never translated). Every sender takes its words from here, so a word is spelt
// once. The match's own words (category "Game" with "Start Game", "End Game" and
// "Got More Time", and the boards-cleared label) are in the header above, beside
// the match rules that send them.
namespace AnalyticsWords {

// Screen names.
inline const QString ScreenMain = QStringLiteral("Main Screen");
inline const QString ScreenGame = QStringLiteral("Game Screen");
inline const QString ScreenPause = QStringLiteral("Pause Screen");
inline const QString ScreenEnd = QStringLiteral("End Screen");
inline const QString ScreenRanking = QStringLiteral("Ranking Screen");
inline const QString ScreenAbout = QStringLiteral("About Screen");
inline const QString ScreenMoreApps = QStringLiteral("More Apps Screen");

// Categories.
inline const QString CategoryLaunch = QStringLiteral("Launch");
inline const QString CategoryMainMenu = QStringLiteral("Main Menu");
inline const QString CategoryGameMenu = QStringLiteral("Game Menu");
inline const QString CategoryPauseMenu = QStringLiteral("Pause Menu");
inline const QString CategoryEndMenu = QStringLiteral("End Menu");
inline const QString CategoryRankingMenu = QStringLiteral("Ranking Menu");
inline const QString CategoryAboutMenu = QStringLiteral("About Menu");
inline const QString CategorySound = QStringLiteral("Sound");
inline const QString CategoryAds = QStringLiteral("Ads");

// Launch sources.
inline const QString ActionRemote = QStringLiteral("Remote");
inline const QString ActionLocal = QStringLiteral("Local");
inline const QString ActionOrganic = QStringLiteral("Organic");

// Menu and game actions.
inline const QString ActionPlay = QStringLiteral("Play");
inline const QString ActionRanking = QStringLiteral("Ranking");
inline const QString ActionAbout = QStringLiteral("About");
inline const QString ActionPause = QStringLiteral("Pause");
inline const QString ActionRestart = QStringLiteral("Restart");
inline const QString ActionMenu = QStringLiteral("Menu");
inline const QString ActionGameCenter = QStringLiteral("Game Center");
inline const QString ActionRate = QStringLiteral("Rate");
inline const QString ActionMoreApps = QStringLiteral("More Apps");
inline const QString ActionAboutKelvor = QStringLiteral("About Kelvor");
inline const QString ActionAboutOstravela = QStringLiteral("About Ostravela");
inline const QString ActionTurnedOn = QStringLiteral("Turned On");
inline const QString ActionTurnedOff = QStringLiteral("Turned Off");
inline const QString ActionTouchedBanner = QStringLiteral("Touched Banner");
inline const QString ActionPresentingInterstitials = QStringLiteral("Presenting Interstitials");
inline const QString ActionTouchedInterstitials = QStringLiteral("Touched Interstitials");

// Labels.
inline const QString LabelIcon = QStringLiteral("Icon");
inline const QString LabelBackground = QStringLiteral("Background");

} // namespace AnalyticsWords
