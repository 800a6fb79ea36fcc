#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

#include <QMessageBox>

namespace platform {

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
    // "Mirrel" with "OK", the badge, and the named bundled sound (a vibration, here
    // a beep, when there is none). Does nothing while the game is not active.
    void handlePush(const QVariantMap& payload);

    // The alert of the last push shown, while it is open (tests).
    QMessageBox* currentAlert() const { return m_alert; }
    // How sounds and vibration are played: an empty name means vibrate. Tests
    // replace it; an empty player restores the default.
    static void setSoundPlayer(std::function<void(const QString& bundlePath)> player);

    static QString eventsFile();
    static QString installationFile();

private:
    CloudBackend() = default;
    Installation m_installation;
    QPointer<QMessageBox> m_alert;
    bool m_configured = false;
};

} // namespace platform
