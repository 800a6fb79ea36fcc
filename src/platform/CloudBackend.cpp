/*
 * Stands in for a cloud push backend on the desktop: calls are recorded as service calls, and
 * installation saves and app-open events are kept in files in the data folder. Saves run on the
 * global thread pool under one mutex, and waitForSaves lets the quit path block until they finish.
 * handlePush acts only while the shared Application is active: it shows the alert text, sets the
 * badge, and plays a bundled sound or beeps through a replaceable sound player.
 */
#include "platform/CloudBackend.h"

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/ServiceCalls.h"
#include "platform/Window.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>

#include <memory>

namespace platform {
namespace {

// Serialises background saves, so two jobs never write the installation file at once.
QMutex saveMutex;

std::function<void(const QString&)>& soundPlayer()
{
    static std::function<void(const QString&)> player;
    return player;
}

void playDefault(const QString& path)
{
    if (path.isEmpty()) {
        QApplication::beep(); // the desktop's stand-in for a vibration
        return;
    }
    // Kept: a player stops sounding when it goes.
    static QHash<QString, std::shared_ptr<AudioPlayer>> players;
    std::shared_ptr<AudioPlayer>& player = players[path];
    if (!player)
        player = std::make_shared<AudioPlayer>(path, AudioPlayer::Kind::Effect);
    player->play();
}

// A bundled sound by the name a payload gives; empty for none, the default sound
// or a name that is not a plain file name of the bundle's sounds.
QString bundledSound(const QString& name)
{
    // Rejects anything that could leave the sounds folder: "../x" or "a/b" give empty and the
    // caller then vibrates, while "bubble.wav" gives ":/sounds/bubble.wav" when that file exists.
    // The name must include its extension.
    if (name.isEmpty() || name == QLatin1String("default") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        return {};
    const QString path = QStringLiteral(":/sounds/") + name;
    return QFile::exists(path) ? path : QString();
}

} // namespace

void Installation::setDeviceTokenFromData(const QByteArray& token)
{
    recordServiceCall(QStringLiteral("backend:setDeviceToken"));
    m_deviceToken = token;
}

void Installation::saveInBackground()
{
    recordServiceCall(QStringLiteral("backend:saveInBackground"));
    // The token is copied as hex into the job, so the job does not touch this object after
    // saveInBackground returns.
    const QByteArray token = m_deviceToken.toHex();
    QThreadPool::globalInstance()->start([token] {
        QMutexLocker lock(&saveMutex);
        QJsonObject o{{QStringLiteral("deviceToken"), QString::fromLatin1(token)},
                      {QStringLiteral("savedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
        QSaveFile file(CloudBackend::installationFile());
        if (!file.open(QIODevice::WriteOnly)) {
            log(QStringLiteral("Installation cannot be saved: %1").arg(file.errorString()));
            return;
        }
        // QSaveFile writes to a temporary file and commit replaces the old one, so a failed write
        // leaves the previous save whole.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(QJsonDocument(o).toJson());
        if (!file.commit())
            log(QStringLiteral("Installation cannot be saved: %1").arg(file.errorString()));
    });
}

// Waits for every job on the global pool, not only saves.
void Installation::waitForSaves() { QThreadPool::globalInstance()->waitForDone(); }

CloudBackend& CloudBackend::shared()
{
    static CloudBackend backend;
    return backend;
}

QString CloudBackend::eventsFile() { return dataPath(QStringLiteral("backend-events.jsonl")); }
QString CloudBackend::installationFile() { return dataPath(QStringLiteral("installation.json")); }

void CloudBackend::setApplicationId_clientKey(const QString& applicationId, const QString& clientKey)
{
    recordServiceCall(QStringLiteral("backend:setApplicationId"));
    // Either value empty leaves the backend unconfigured; this is logged, not refused.
    m_configured = !applicationId.isEmpty() && !clientKey.isEmpty();
    if (!m_configured)
        log(QStringLiteral("Cloud backend: the application identifier or client key is missing"));
}

void CloudBackend::trackAppOpenedWithLaunchOptions(const QVariantMap& launchOptions)
{
    recordServiceCall(QStringLiteral("backend:trackAppOpened"));
    const QJsonObject event{{QStringLiteral("event"), QStringLiteral("appOpened")},
                            {QStringLiteral("fromPush"), launchOptions.contains(LaunchOptionsRemoteNotificationKey)},
                            {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    QFile file(eventsFile());
    // Appends one compact JSON object per line; fromPush is true when the launch options carry a
    // remote notification.
    if (!file.open(QIODevice::Append) || file.write(QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n') < 0)
        log(QStringLiteral("Cloud backend: app opening not recorded: %1").arg(file.errorString()));
}

void CloudBackend::setSoundPlayer(std::function<void(const QString&)> player) { soundPlayer() = std::move(player); }

void CloudBackend::handlePush(const QVariantMap& payload)
{
    recordServiceCall(QStringLiteral("backend:handlePush"));
    Application* app = Application::sharedApplication();
    // Pushes that arrive while there is no Application, or while it is not active, are dropped
    // here.
    if (!app || !app->isActive())
        return;
    const QVariantMap aps = payload.value(QStringLiteral("aps")).toMap();

    const QVariant alert = aps.value(QStringLiteral("alert"));
    // alert may be a plain string or a map whose body key holds the text.
    const QString text = alert.typeId() == QMetaType::QVariantMap
        ? alert.toMap().value(QStringLiteral("body")).toString()
        : alert.toString();
    if (!text.isEmpty()) {
        auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Mirrel"), text, QMessageBox::NoButton,
                                    app->window());
        box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        // Plain text, so markup in a payload is shown as typed; the box deletes itself on close,
        // and open() does not block the event loop.
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        m_alert = box;
    }

    const QVariant badge = aps.value(QStringLiteral("badge"));
    bool isNumber = false;
    const int number = badge.toInt(&isNumber);
    // A number or a numeric string sets the badge; a missing key or text such as "abc" leaves it
    // unchanged.
    if (badge.isValid() && isNumber)
        app->setApplicationIconBadgeNumber(number);

    const QString sound = bundledSound(aps.value(QStringLiteral("sound")).toString());
    recordServiceCall(sound.isEmpty() ? QStringLiteral("backend:vibrate") : QStringLiteral("backend:playSound"));
    // A player set through setSoundPlayer receives the same argument, empty or a path; without
    // one, an empty path beeps.
    if (soundPlayer())
        soundPlayer()(sound);
    else
        playDefault(sound);
}

} // namespace platform
