#pragma once
#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <optional>

namespace platform {

class AlertCard;

// The push installation of this copy of the game: its device token, saved in the
// background to installation.json in the data folder.
class Installation {
public:
    void setDeviceTokenFromData(const QByteArray& token);
    QByteArray deviceToken() const { return m_deviceToken; }
    void saveInBackground();
    // Waits for saves under way (tests, and the end of the process).
    static void waitForSaves();

private:
    QByteArray m_deviceToken;
};

// The cloud backend's local stand-in: app-open tracking (backend-events.jsonl), the
// installation, and the display of a push that reaches the running game. Keys are
// checked for presence only and kept nowhere.
class CloudBackend : public QObject {
    Q_OBJECT
public:
    static CloudBackend& shared();

    void setApplicationId_clientKey(const QString& applicationId, const QString& clientKey);
    bool isConfigured() const { return m_configured; }
    void trackAppOpenedWithLaunchOptions(const QVariantMap& launchOptions);
    Installation& currentInstallation() { return m_installation; }

    // Shows a push while the game is active: the alert text in an alert titled
    // "Mirrel" with "OK" (one of the game's cards), the badge, and the named bundled sound (a vibration, here
    // a beep, when there is none). Does nothing while the game is not active.
    // One alert is open at a time; later ones wait behind it, the newest
    // kMaxWaitingAlerts of them, and each opens when the one before is closed.
    void handlePush(const QVariantMap& payload);

    // The alert open now, if any.
    AlertCard* currentAlert() const;
    // How many alerts wait behind the open one.
    int waitingAlerts() const { return int(m_waiting.size()); }

    // What an alert shows of a long text, and how many alerts may wait: a sender
    // must not be able to take the player's screen, memory or time.
    static constexpr int kMaxAlertCharacters = 400;
    static constexpr int kMaxAlertLines = 12;
    static constexpr int kMaxWaitingAlerts = 5;
    // Badges above this are not counts a player can use; they are refused.
    static constexpr int kMaxBadgeNumber = 99999;

    // The text as an alert shows it: cut to kMaxAlertCharacters (at a whole
    // character, with an ellipsis) and broken into lines of at most `width`
    // pixels in `font`, kMaxAlertLines of them at most.
    static QString alertTextForDisplay(const QString& text, const QFont& font, int width);
    // The payload's badge when it is a whole number from 0 to kMaxBadgeNumber.
    static std::optional<int> badgeNumber(const QVariant& badge);
    // How sounds and vibration are played: an empty name means vibrate. Tests
    // replace it; an empty player restores the default.
    static void setSoundPlayer(std::function<void(const QString& bundlePath)> player);

    static QString eventsFile();
    static QString installationFile();

signals:
    // An alert has opened over the game: a match in play should stop its clock
    // while the player cannot touch the field.
    void alertShown();

private:
    CloudBackend() = default;
    void showAlert(const QString& text);
    void alertClosed();

    Installation m_installation;
    QPointer<AlertCard> m_alert;
    std::deque<QString> m_waiting;
    bool m_configured = false;
};

} // namespace platform
