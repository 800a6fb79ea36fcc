#include "platform/clients/CloudBackend.h"

#include "platform/clients/AlertCard.h"
#include "platform/storage/DataFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/system/Audio.h"
#include "platform/system/Log.h"
#include "platform/system/ServiceCalls.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QThreadPool>

#include <cmath>
#include <memory>

namespace platform {
namespace {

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
    if (name.isEmpty() || name == QLatin1String("default") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        return {};
    const QString path = QStringLiteral(":/sounds/") + name;
    return QFile::exists(path) ? path : QString();
}

// Room the alert's frame and margins take beside its text, and the widest text
// line: a narrow box, which the box keeps as it is rather than wrapping anew.
constexpr int kAlertMargin = 80;
constexpr int kWidestAlertText = 360;

// The text cut at a whole character (an emoji, a letter with its accents) at
// most `limit` characters in, with an ellipsis when anything was cut.
QString cutAt(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    // Only the start is looked at: the rest may be very long.
    const QString head = text.left(limit + 1);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, head);
    characters.setPosition(limit);
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    return head.left(qMax<qsizetype>(0, characters.position())) + QChar(0x2026);
}

} // namespace

QString CloudBackend::alertTextForDisplay(const QString& text, const QFont& font, int width)
{
    const QString shown = cutAt(text, kMaxAlertCharacters);
    QTextOption option;
    // A long run without spaces must still break inside the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    bool more = false;
    for (const QString& paragraph : shown.split(QLatin1Char('\n'))) {
        if (lines.size() >= kMaxAlertLines) {
            more = true;
            break;
        }
        if (paragraph.trimmed().isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (lines.size() >= kMaxAlertLines) {
                more = true;
                break;
            }
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines.append(part);
        }
        layout.endLayout();
    }
    // Lines left out are shown as such, in the room of the last line's last character.
    if (more && !lines.isEmpty() && !lines.back().endsWith(QChar(0x2026))) {
        QString& last = lines.back();
        last = last.isEmpty() ? QString(QChar(0x2026)) : cutAt(last, int(last.size()) - 1);
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<int> CloudBackend::badgeNumber(const QVariant& badge)
{
    // Only numbers count: a JSON true or "5" is not a badge.
    switch (badge.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: break;
    default: return std::nullopt;
    }
    const double value = badge.toDouble();
    if (!(value >= 0 && value <= kMaxBadgeNumber) || std::floor(value) != value)
        return std::nullopt;
    return int(value);
}

void Installation::setDeviceTokenFromData(const QByteArray& token)
{
    recordServiceCall(QStringLiteral("backend:setDeviceToken"));
    m_deviceToken = token;
}

void Installation::saveInBackground()
{
    recordServiceCall(QStringLiteral("backend:saveInBackground"));
    const QByteArray token = m_deviceToken.toHex();
    QThreadPool::globalInstance()->start([token] {
        QMutexLocker lock(&saveMutex);
        QJsonObject o{{QStringLiteral("deviceToken"), QString::fromLatin1(token)},
            {QStringLiteral("savedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
        writeJsonFile(CloudBackend::installationFile(), o, lcPush(), QStringLiteral("Installation"),
            QJsonDocument::Indented, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
}

void Installation::waitForSaves()
{
    QThreadPool::globalInstance()->waitForDone();
}

CloudBackend& CloudBackend::shared()
{
    static CloudBackend backend;
    return backend;
}

QString CloudBackend::eventsFile()
{
    return dataPath(QStringLiteral("backend-events.jsonl"));
}
QString CloudBackend::installationFile()
{
    return dataPath(QStringLiteral("installation.json"));
}

void CloudBackend::setApplicationId_clientKey(const QString& applicationId, const QString& clientKey)
{
    recordServiceCall(QStringLiteral("backend:setApplicationId"));
    m_configured = !applicationId.isEmpty() && !clientKey.isEmpty();
    if (!m_configured)
        log(lcPush(), QStringLiteral("Cloud backend: the application identifier or client key is missing"));
}

void CloudBackend::trackAppOpenedWithLaunchOptions(const QVariantMap& launchOptions)
{
    recordServiceCall(QStringLiteral("backend:trackAppOpened"));
    const QJsonObject event{{QStringLiteral("event"), QStringLiteral("appOpened")},
        {QStringLiteral("fromPush"), launchOptions.contains(LaunchOptionsRemoteNotificationKey)},
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    QFile file;
    QString problem;
    if (!openForAppending(file, eventsFile(), lcPush(), QStringLiteral("Cloud backend events"), &problem))
        log(lcPush(), QStringLiteral("Cloud backend: app opening not recorded: %1").arg(problem));
    else if (file.write(QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n') < 0)
        log(lcPush(), QStringLiteral("Cloud backend: app opening not recorded: %1").arg(file.errorString()));
}

void CloudBackend::setSoundPlayer(std::function<void(const QString&)> player)
{
    soundPlayer() = std::move(player);
}

void CloudBackend::showAlert(const QString& text)
{
    Application* app = Application::sharedApplication();
    QWidget* window = app ? app->window() : nullptr;
    auto* card = new AlertCard(QStringLiteral("Mirrel"), window);
    // Broken into lines here, to the game's window: a label does not break a long
    // word at all.
    const int width = window ? qMin(window->width() - kAlertMargin, kWidestAlertText) : kWidestAlertText;
    card->setText(alertTextForDisplay(text, card->font(), qMax(width, kAlertMargin)));
    connect(card, &AlertCard::answered, this, [this, card] {
        if (m_alert == card)
            alertClosed();
    });
    m_alert = card;
    emit alertShown();
    card->presentCard();
}

AlertCard* CloudBackend::currentAlert() const
{
    return m_alert;
}

void CloudBackend::alertClosed()
{
    m_alert = nullptr;
    if (m_waiting.empty())
        return;
    const QString next = m_waiting.front();
    m_waiting.pop_front();
    showAlert(next);
}

void CloudBackend::handlePush(const QVariantMap& payload)
{
    recordServiceCall(QStringLiteral("backend:handlePush"));
    Application* app = Application::sharedApplication();
    if (!app || !app->isActive())
        return;
    const QVariantMap aps = payload.value(QStringLiteral("aps")).toMap();

    const QVariant alert = aps.value(QStringLiteral("alert"));
    const QString text = alert.typeId() == QMetaType::QVariantMap
        ? alert.toMap().value(QStringLiteral("body")).toString()
        : alert.toString();
    if (!text.isEmpty()) {
        if (!m_alert) {
            // Those that waited behind an alert that went without being closed
            // (its window closed) went with it.
            m_waiting.clear();
            showAlert(text);
        } else {
            // Cut now: only what will be shown is kept while it waits.
            if (int(m_waiting.size()) >= kMaxWaitingAlerts)
                m_waiting.pop_front();
            m_waiting.push_back(cutAt(text, kMaxAlertCharacters));
        }
    }

    const QVariant badge = aps.value(QStringLiteral("badge"));
    if (badge.isValid()) {
        if (const std::optional<int> number = badgeNumber(badge))
            app->setApplicationIconBadgeNumber(*number);
        else
            log(lcPush(),
                QStringLiteral("Push payload: \"badge\" ignored: not a whole number from 0 to %1")
                    .arg(kMaxBadgeNumber));
    }

    const QString sound = bundledSound(aps.value(QStringLiteral("sound")).toString());
    recordServiceCall(sound.isEmpty() ? QStringLiteral("backend:vibrate") : QStringLiteral("backend:playSound"));
    if (soundPlayer())
        soundPlayer()(sound);
    else
        playDefault(sound);
}

} // namespace platform
