#pragma once
#include <QLoggingCategory>
#include <QString>
#include <functional>

// The game's one logging helper, in place of the phone's system log. Lines keep the
// game's own short formats; secrets (keys, tokens) are never passed here.
//
// Each area of the game logs through its own category, so QT_LOGGING_RULES can
// silence one area (e.g. "mirrel.push=false") without losing the others.
namespace platform {

Q_DECLARE_LOGGING_CATEGORY(lcApp)        // mirrel.app: the run, windows, screens
Q_DECLARE_LOGGING_CATEGORY(lcConfig)     // mirrel.config: the bundled configuration
Q_DECLARE_LOGGING_CATEGORY(lcSettings)   // mirrel.settings: the player's settings
Q_DECLARE_LOGGING_CATEGORY(lcStore)      // mirrel.store: the records store
Q_DECLARE_LOGGING_CATEGORY(lcPush)       // mirrel.push: pushes and the cloud backend
Q_DECLARE_LOGGING_CATEGORY(lcReminders)  // mirrel.reminders: local reminders
Q_DECLARE_LOGGING_CATEGORY(lcAnalytics)  // mirrel.analytics: analytics hits
Q_DECLARE_LOGGING_CATEGORY(lcAds)        // mirrel.ads: banners, interstitials, conversions
Q_DECLARE_LOGGING_CATEGORY(lcAudio)      // mirrel.audio: sounds and music
Q_DECLARE_LOGGING_CATEGORY(lcCrash)      // mirrel.crash: crash reports
Q_DECLARE_LOGGING_CATEGORY(lcGameCenter) // mirrel.gamecenter: players and leaderboards
Q_DECLARE_LOGGING_CATEGORY(lcSocial)     // mirrel.social: the social network
Q_DECLARE_LOGGING_CATEGORY(lcRating)     // mirrel.rating: the rating prompt

// Logs `line` for an area unless that area is switched off. It goes out through
// Qt's message handler, which the game sets once: on stderr a line of the game's
// areas reads "<application name> [area]: line" (qCWarning(lcStore) and the like
// read the same); a test sink gets the line alone. Qt's own messages keep Qt's form.
void log(const QLoggingCategory& area, const QString& line);

// Tests capture what the game logs; an empty sink restores the default (stderr).
void setLogSink(std::function<void(const QString&)> sink);

} // namespace platform
