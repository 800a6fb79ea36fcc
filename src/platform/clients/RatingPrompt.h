#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

namespace platform {

class ServiceCard;

// The rating prompt's local stand-in. Uses and dates are counted in rating.ini in
// the data folder, per version of the game. When its conditions are met at a
// launch it asks (without blocking) to rate now, remind later or decline; "rate"
// opens the product's page (resources/config/rating.json "productPage").
class RatingPrompt : public QObject {
    Q_OBJECT
public:
    static RatingPrompt& sharedInstance();

    void setAppId(const QString& appId);
    void setDaysUntilPrompt(double days);
    void setUsesUntilPrompt(int uses);
    // A negative count never holds the request back.
    void setSignificantEventsUntilPrompt(int events);
    void setTimeBeforeReminding(double days);
    // On, the conditions count as always met.
    void setDebug(bool debug);

    // Counts a use; when `canPrompt` and the conditions are met, shows the request.
    void appLaunched(bool canPrompt);
    void userDidSignificantEvent(bool canPrompt);
    // Notes that this version is rated and opens the product's page at once.
    void rateApp();

    bool ratingConditionsHaveBeenMet() const;
    int useCount() const;
    // The open request: a card over the game's window with its three choices.
    ServiceCard* dialog() const;

    // The choices of the request, for the dialog and tests.
    void rateNowChosen();
    void remindLaterChosen();
    void declineChosen();

private:
    RatingPrompt() = default;
    void showRatingAlert();

    QString m_appId;
    double m_daysUntilPrompt = 30.0;
    int m_usesUntilPrompt = 20;
    int m_eventsUntilPrompt = 20;
    double m_daysBeforeReminding = 1.0;
    bool m_debug = false;
    QPointer<ServiceCard> m_dialog;
};

} // namespace platform
