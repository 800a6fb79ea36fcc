/*
 * Decides when to ask the player to rate the game, and shows the request. The launch and event
 * counts, the first-use time and the player's answers live in rating.ini, and store() builds a
 * fresh IniFile for every read or write. The thresholds live only in memory and are set through
 * the setters. appLaunched and userDidSignificantEvent each add one to a count and save it; then,
 * if prompting is allowed and ratingConditionsHaveBeenMet holds, they queue showRatingAlert. The
 * card's three buttons lead to rateNowChosen, remindLaterChosen or declineChosen, whose stored
 * answers gate every later request.
 */
#include "platform/clients/RatingPrompt.h"

#include "platform/storage/Config.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/system/Localized.h"
#include "platform/system/Log.h"
#include "platform/system/ServiceCalls.h"
#include "platform/ui/Application.h"
#include "platform/ui/ServiceCard.h"
#include "platform/ui/ServiceLook.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace platform {
namespace {

// Turns day thresholds into seconds so they can be compared with QDateTime::secsTo; for example,
// 30 days is 2,592,000 seconds.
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
    // The record is kept only when the stored version matches and firstUse exists. A new version
    // or a missing file resets every count and answer, so a player who declined an earlier version
    // can be asked again.
    if (s.value(QStringLiteral("version")).toString() == version && s.contains(QStringLiteral("firstUse")))
        return;
    s.setValue(QStringLiteral("version"), version);
    s.setValue(QStringLiteral("firstUse"), QDateTime::currentDateTimeUtc());
    s.setValue(QStringLiteral("uses"), 0);
    s.setValue(QStringLiteral("events"), 0);
    s.setValue(QStringLiteral("rated"), false);
    s.setValue(QStringLiteral("declined"), false);
    s.remove(QStringLiteral("remindFrom"));
}

// A count kept in the file, however large (a hand may have written it), stops at
// the largest it can hold rather than running over.
void countOneMore(IniFile& s, const QString& key)
{
    // toInt gives 0 for a missing or unreadable value, so the first count saves 1.
    const int count = s.value(key).toInt();
    s.setValue(key, count < std::numeric_limits<int>::max() ? count + 1 : count);
}

void openProductPage()
{
    const QUrl page(configValue(QStringLiteral("rating"), QStringLiteral("productPage")));
    Application* app = Application::sharedApplication();
    // With no shared application, the page counts as not opened and only the log line follows.
    const bool opened = app ? app->openURL(page) : false;
    if (!opened)
        log(lcRating(), QStringLiteral("Rating: the product's page cannot be opened"));
}

// The request: a title, a word to the player and the three choices; Escape declines,
// as the last choice does.
class RatingCard : public ServiceCard {
public:
    explicit RatingCard(QWidget* parent)
        : ServiceCard(parent)
    {
        setObjectName(QStringLiteral("ratingPrompt"));
        // Each choice closes the card, which then deletes itself; the QPointer that RatingPrompt
        // holds then turns null, so a later request can make a new card.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 18, 20, 18);
        QLabel* title = makeTitle(localized("Rate Mirrel"));
        auto* text = new QLabel(localized("If you enjoy playing Mirrel, would you mind taking a moment to rate it? "
                                          "It won't take more than a minute. Thanks for your support!"),
            this);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        layout->addWidget(text);
        // Plain text, so a localized string is never read as markup.
        for (QLabel* label : {title, text})
            label->setTextFormat(Qt::PlainText);
        // One choice a line: the longest of them fits the narrowest window.
        m_rate = addChoice(localized("Rate Mirrel"), QStringLiteral("rateButton"));
        addChoice(localized("Remind me later"), QStringLiteral("laterButton"));
        m_no = addChoice(localized("No, Thanks"), QStringLiteral("noButton"));
        dressServiceView(this);
    }

    // Every button closes the card when clicked. RatingPrompt finds the buttons again by these
    // object names to attach its own handlers, so the names must stay as they are.
    QPushButton* addChoice(const QString& text, const QString& name)
    {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        layout()->addWidget(button);
        connect(button, &QPushButton::clicked, this, &QWidget::close);
        return button;
    }

protected:
    // Escape clicks the No button, so it runs declineChosen and stores "declined", the same as
    // that choice.
    void cancel() override { m_no->click(); }
    QAbstractButton* defaultButton() const override { return m_rate; }

private:
    QPushButton* m_rate = nullptr;
    QPushButton* m_no = nullptr;
};

} // namespace

RatingPrompt& RatingPrompt::sharedInstance()
{
    // Built on first use and shared for the life of the process.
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
    // The value goes into the recorded call name, for example "rating:setDaysUntilPrompt:30".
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
        // The block saves and releases the file before the conditions reopen it, so they see the
        // new count. With 20 uses needed, the 20th launch saves uses=20 and can ask at once.
        IniFile s = store();
        startTrackingThisVersion(s);
        countOneMore(s, QStringLiteral("uses"));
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
        countOneMore(s, QStringLiteral("events"));
        s.save();
    }
    if (canPrompt && ratingConditionsHaveBeenMet())
        QTimer::singleShot(0, this, &RatingPrompt::showRatingAlert);
}

bool RatingPrompt::ratingConditionsHaveBeenMet() const
{
    // Debug skips every check, even a stored "rated" or "declined".
    if (m_debug)
        return true;
    const IniFile s = store();
    if (s.value(QStringLiteral("rated")).toBool() || s.value(QStringLiteral("declined")).toBool())
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime firstUse = s.value(QStringLiteral("firstUse")).toDateTime();
    // A missing firstUse holds the request back. With the default 30 days, a firstUse 10 days ago
    // gives 864,000 seconds, which is less than 2,592,000, so the answer is false.
    if (!firstUse.isValid() || firstUse.secsTo(now) < m_daysUntilPrompt * kSecondsPerDay)
        return false;
    if (s.value(QStringLiteral("uses")).toInt() < m_usesUntilPrompt)
        return false;
    // A negative threshold turns off the events check.
    if (m_eventsUntilPrompt >= 0 && s.value(QStringLiteral("events")).toInt() < m_eventsUntilPrompt)
        return false;
    const QDateTime remindFrom = s.value(QStringLiteral("remindFrom")).toDateTime();
    // remindFrom is written only by "Remind me later". With the default of one day, the request
    // can return 86,400 seconds later if the other conditions still hold.
    if (remindFrom.isValid() && remindFrom.secsTo(now) < m_daysBeforeReminding * kSecondsPerDay)
        return false;
    return true;
}

ServiceCard* RatingPrompt::dialog() const
{
    return m_dialog;
}

void RatingPrompt::showRatingAlert()
{
    // Only one card at a time; m_dialog clears itself once the card is deleted.
    if (m_dialog)
        return;
    Application* app = Application::sharedApplication();
    auto* card = new RatingCard(nullptr);
    // Laid on the window once made and dressed, as the sign-in card is on its screen.
    if (app && app->window())
        card->setParent(app->window());
    // A click first closes the card, through the connection made in addChoice, and then runs the
    // handler connected here.
    connect(card->findChild<QPushButton*>(QStringLiteral("rateButton")), &QPushButton::clicked, this,
        &RatingPrompt::rateNowChosen);
    connect(card->findChild<QPushButton*>(QStringLiteral("laterButton")), &QPushButton::clicked, this,
        &RatingPrompt::remindLaterChosen);
    connect(card->findChild<QPushButton*>(QStringLiteral("noButton")), &QPushButton::clicked, this,
        &RatingPrompt::declineChosen);
    // Never over another card (the Game Center sign-in): it waits for that one to close.
    card->presentCard();
    // Stored after presenting; from here until the card is deleted, further calls return at once.
    m_dialog = card;
}

void RatingPrompt::rateNowChosen()
{
    rateApp();
}

void RatingPrompt::remindLaterChosen()
{
    IniFile s = store();
    // Only the time is stored; the request stays eligible once the reminding interval has passed.
    s.setValue(QStringLiteral("remindFrom"), QDateTime::currentDateTimeUtc());
    s.save();
}

void RatingPrompt::declineChosen()
{
    IniFile s = store();
    // "declined" stays until a new version resets the record.
    s.setValue(QStringLiteral("declined"), true);
    s.save();
}

void RatingPrompt::rateApp()
{
    recordServiceCall(QStringLiteral("rating:rateApp"));
    {
        IniFile s = store();
        // Runs first, so a version change resets the record before "rated" is set; this way the
        // flag belongs to this version and is not wiped later.
        startTrackingThisVersion(s);
        s.setValue(QStringLiteral("rated"), true);
        s.save();
    }
    // The page opens after the flag is saved, so "rated" stays even if the page cannot open.
    openProductPage();
}

} // namespace platform
