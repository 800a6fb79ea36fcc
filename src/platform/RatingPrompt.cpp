/*
 * Decides when to ask the player to rate the game and shows the question. Launches and significant
 * events are counted in rating.ini, read and saved afresh on every call, and the counts restart
 * when the app version changes. ratingConditionsHaveBeenMet() compares those counts with the
 * thresholds set through the setters. When they are met, the alert is posted to the event loop.
 * The three answers record a rating, a decline, or a reminder time, and rating also opens the
 * product page named in the configuration.
 */
#include "platform/RatingPrompt.h"

#include "platform/Application.h"
#include "platform/Config.h"
#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/Localized.h"
#include "platform/Log.h"
#include "platform/ServiceCalls.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace platform {
namespace {

constexpr double kSecondsPerDay = 86400.0;

// Read afresh each time: the counts are shared by every copy of the game on the
// data folder. A count that cannot be saved now is lost, never waited for.
IniFile store()
{
    return IniFile(dataPath(QStringLiteral("rating.ini")), lcRating(), QStringLiteral("Rating data"));
}

// Counts start again for each version of the game.
void startTrackingThisVersion(IniFile& s)
{
    const QString version = QCoreApplication::applicationVersion();
    // An entry for this same version with a first-use time is kept as it is; anything else starts
    // over.
    if (s.value(QStringLiteral("version")).toString() == version && s.contains(QStringLiteral("firstUse")))
        return;
    s.setValue(QStringLiteral("version"), version);
    s.setValue(QStringLiteral("firstUse"), QDateTime::currentDateTimeUtc());
    s.setValue(QStringLiteral("uses"), 0);
    s.setValue(QStringLiteral("events"), 0);
    s.setValue(QStringLiteral("rated"), false);
    s.setValue(QStringLiteral("declined"), false);
    // A reminder from the previous version must not delay the new version's first prompt.
    s.remove(QStringLiteral("remindFrom"));
}

void openProductPage()
{
    const QUrl page(configValue(QStringLiteral("rating"), QStringLiteral("productPage")));
    Application* app = Application::sharedApplication();
    // Without an application object the page counts as not opened and is logged.
    const bool opened = app ? app->openURL(page) : false;
    if (!opened)
        log(lcRating(), QStringLiteral("Rating: the product's page cannot be opened"));
}

} // namespace

RatingPrompt& RatingPrompt::sharedInstance()
{
    static RatingPrompt prompt;
    return prompt;
}

void RatingPrompt::setAppId(const QString& appId)
{
    recordServiceCall(QStringLiteral("rating:setAppId"));
    m_appId = appId;
}

void RatingPrompt::setDaysUntilPrompt(double days)
{
    recordServiceCall(QStringLiteral("rating:setDaysUntilPrompt:%1").arg(days));
    m_daysUntilPrompt = days;
}

void RatingPrompt::setUsesUntilPrompt(int uses)
{
    recordServiceCall(QStringLiteral("rating:setUsesUntilPrompt:%1").arg(uses));
    m_usesUntilPrompt = uses;
}

void RatingPrompt::setSignificantEventsUntilPrompt(int events)
{
    recordServiceCall(QStringLiteral("rating:setSignificantEventsUntilPrompt:%1").arg(events));
    m_eventsUntilPrompt = events;
}

void RatingPrompt::setTimeBeforeReminding(double days)
{
    recordServiceCall(QStringLiteral("rating:setTimeBeforeReminding:%1").arg(days));
    m_daysBeforeReminding = days;
}

void RatingPrompt::setDebug(bool debug)
{
    recordServiceCall(QStringLiteral("rating:setDebug:%1").arg(debug ? 1 : 0));
    m_debug = debug;
}

int RatingPrompt::useCount() const
{
    return store().value(QStringLiteral("uses")).toInt();
}

void RatingPrompt::appLaunched(bool canPrompt)
{
    recordServiceCall(QStringLiteral("rating:appLaunched:%1").arg(canPrompt ? 1 : 0));
    {
        IniFile s = store();
        startTrackingThisVersion(s);
        // E.g. a stored count of 4 becomes 5; a missing value reads as 0.
        s.setValue(QStringLiteral("uses"), s.value(QStringLiteral("uses")).toInt() + 1);
        // Saved inside its own block so the file is written before ratingConditionsHaveBeenMet()
        // reads it afresh.
        s.save();
    }
    if (canPrompt && ratingConditionsHaveBeenMet())
        QTimer::singleShot(0, this, &RatingPrompt::showRatingAlert);
}

void RatingPrompt::userDidSignificantEvent(bool canPrompt)
{
    {
        IniFile s = store();
        startTrackingThisVersion(s);
        s.setValue(QStringLiteral("events"), s.value(QStringLiteral("events")).toInt() + 1);
        s.save();
    }
    if (canPrompt && ratingConditionsHaveBeenMet())
        QTimer::singleShot(0, this, &RatingPrompt::showRatingAlert);
}

bool RatingPrompt::ratingConditionsHaveBeenMet() const
{
    // Debug mode skips every check, including the rated and declined flags.
    if (m_debug)
        return true;
    const IniFile s = store();
    if (s.value(QStringLiteral("rated")).toBool() || s.value(QStringLiteral("declined")).toBool())
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime firstUse = s.value(QStringLiteral("firstUse")).toDateTime();
    // E.g. three days until prompt means 259200 seconds since the first use; an entry with no
    // valid first use never qualifies.
    if (!firstUse.isValid() || firstUse.secsTo(now) < m_daysUntilPrompt * kSecondsPerDay)
        return false;
    if (s.value(QStringLiteral("uses")).toInt() < m_usesUntilPrompt)
        return false;
    // A negative threshold turns off the event check altogether.
    if (m_eventsUntilPrompt >= 0 && s.value(QStringLiteral("events")).toInt() < m_eventsUntilPrompt)
        return false;
    const QDateTime remindFrom = s.value(QStringLiteral("remindFrom")).toDateTime();
    // Only after "Remind me later" does a valid time exist; the prompt then waits the reminding
    // interval from it.
    if (remindFrom.isValid() && remindFrom.secsTo(now) < m_daysBeforeReminding * kSecondsPerDay)
        return false;
    return true;
}

void RatingPrompt::showRatingAlert()
{
    // Stops a second alert while one is still open, e.g. from a launch and an event in quick
    // succession.
    if (m_dialog)
        return;
    Application* app = Application::sharedApplication();
    auto* box = new QMessageBox(QMessageBox::NoIcon, localized("Rate Mirrel"),
        localized("If you enjoy playing Mirrel, would you mind taking a moment to rate it? "
                  "It won't take more than a minute. Thanks for your support!"),
        QMessageBox::NoButton, app ? app->window() : nullptr);
    QPushButton* rate = box->addButton(localized("Rate Mirrel"), QMessageBox::AcceptRole);
    QPushButton* later = box->addButton(localized("Remind me later"), QMessageBox::ActionRole);
    QPushButton* no = box->addButton(localized("No, Thanks"), QMessageBox::RejectRole);
    connect(rate, &QPushButton::clicked, this, &RatingPrompt::rateNowChosen);
    connect(later, &QPushButton::clicked, this, &RatingPrompt::remindLaterChosen);
    connect(no, &QPushButton::clicked, this, &RatingPrompt::declineChosen);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the box window-modal without blocking, so answers arrive only through the
    // button slots.
    box->open();
    m_dialog = box;
}

void RatingPrompt::rateNowChosen()
{
    rateApp();
}

void RatingPrompt::remindLaterChosen()
{
    IniFile s = store();
    // The time of the answer starts the reminding interval that ratingConditionsHaveBeenMet()
    // checks.
    s.setValue(QStringLiteral("remindFrom"), QDateTime::currentDateTimeUtc());
    s.save();
}

void RatingPrompt::declineChosen()
{
    IniFile s = store();
    // Being declined blocks later prompts until the version changes and the counts restart.
    s.setValue(QStringLiteral("declined"), true);
    s.save();
}

void RatingPrompt::rateApp()
{
    recordServiceCall(QStringLiteral("rating:rateApp"));
    {
        IniFile s = store();
        // Run before setting the flag, so a version change resets the entry first and the rated
        // mark lands in the new version's record.
        startTrackingThisVersion(s);
        s.setValue(QStringLiteral("rated"), true);
        s.save();
    }
    openProductPage();
}

} // namespace platform
