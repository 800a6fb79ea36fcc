/*
 * Trackers made by AnalyticsClient merge their fields into each hit and queue it on the shared
 * client. dispatch, run by the timer or called directly, appends the queue as compact JSON lines
 * to hitsFile and clears it only after a full write and flush. Failures are logged once per
 * distinct reason, and all logging is gated by the log level. An optional terminate handler writes
 * a last fatal exception hit straight to the file before the process ends.
 */
#include "platform/clients/AnalyticsClient.h"

#include "platform/storage/DataFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/system/Log.h"
#include "platform/system/ServiceCalls.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

#include <exception>

namespace platform {
namespace {

// The handler in place before reportUncaughtException was installed; it is called after the hit is
// written and put back when tracking is turned off.
std::terminate_handler previousTerminate = nullptr;

// An uncaught exception becomes one last hit, written at once: the process is
// about to end and the queue would be lost.
void reportUncaughtException()
{
    // What is queued would die with the process.
    AnalyticsClient::sharedInstance().dispatch();
    QString what = QStringLiteral("unknown exception");
    // The text is recovered by rethrowing the current exception; a non-std exception, or none at
    // all, keeps the default description.
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = QString::fromUtf8(ex.what());
        } catch (...) {
        }
    }
    // The description is cut to 200 characters, and this hit skips tracker fields and the queue.
    QJsonObject hit{{QStringLiteral("hitType"), QStringLiteral("exception")},
        {QStringLiteral("description"), what.left(200)}, {QStringLiteral("fatal"), true},
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
    {
        QFile file;
        if (openForAppending(file, AnalyticsClient::hitsFile(), lcAnalytics(), QStringLiteral("Analytics hits")))
            file.write(QJsonDocument(hit).toJson(QJsonDocument::Compact) + '\n');
    } // closed, so written, before the process goes
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

} // namespace

void AnalyticsTracker::set(const QString& field, const QString& value)
{
    m_fields.insert(field, value);
}

void AnalyticsTracker::setAllowIDFACollection(bool allow)
{
    recordServiceCall(QStringLiteral("analytics:allowIDFACollection:%1").arg(allow ? 1 : 0));
    m_allowIDFA = allow;
}

void AnalyticsTracker::send(const QJsonObject& hit)
{
    recordServiceCall(QStringLiteral("analytics:send:%1").arg(hit.value(QStringLiteral("hitType")).toString()));
    // Tracker fields only fill keys the hit lacks, so a hit carrying its own screenName keeps it.
    // idfa and time are then inserted over whatever the hit held.
    QJsonObject full = hit;
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it)
        if (!full.contains(it.key()))
            full.insert(it.key(), it.value());
    full.insert(QStringLiteral("idfa"), m_allowIDFA);
    full.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    m_client->enqueue(full);
}

AnalyticsClient& AnalyticsClient::sharedInstance()
{
    // Built once, on first use; the constructor is private, so this is the only client.
    static AnalyticsClient client;
    return client;
}

AnalyticsClient::AnalyticsClient()
{
    connect(&m_timer, &QTimer::timeout, this, &AnalyticsClient::dispatch);
}

void AnalyticsClient::setTrackUncaughtExceptions(bool on)
{
    recordServiceCall(QStringLiteral("analytics:setTrackUncaughtExceptions:%1").arg(on ? 1 : 0));
    // Installs only on a change from off to on, so turning it on twice never saves
    // reportUncaughtException as its own previous handler.
    if (on && !m_trackExceptions)
        previousTerminate = std::set_terminate(reportUncaughtException);
    else if (!on && m_trackExceptions)
        std::set_terminate(previousTerminate);
    m_trackExceptions = on;
}

void AnalyticsClient::setDispatchInterval(double seconds)
{
    recordServiceCall(QStringLiteral("analytics:setDispatchInterval:%1").arg(seconds));
    m_dispatchSeconds = seconds;
    // Seconds become milliseconds: 1.5 starts a 1500 ms timer, while zero or less stops timed
    // dispatch.
    if (seconds > 0)
        m_timer.start(int(seconds * 1000));
    else
        m_timer.stop();
}

void AnalyticsClient::setLogLevel(int level)
{
    recordServiceCall(QStringLiteral("analytics:setLogLevel:%1").arg(level));
    m_logLevel = level;
}

AnalyticsTracker* AnalyticsClient::trackerWithTrackingId(const QString& trackingId)
{
    recordServiceCall(QStringLiteral("analytics:trackerWithTrackingId"));
    if (trackingId.isEmpty())
        logError(QStringLiteral("Analytics: tracker made without a tracking identifier"));
    // The client owns every tracker; the pointers handed out stay valid until resetForTesting
    // clears them.
    m_trackers.push_back(std::unique_ptr<AnalyticsTracker>(new AnalyticsTracker(this)));
    if (!m_default)
        m_default = m_trackers.back().get();
    return m_trackers.back().get();
}

QJsonObject AnalyticsClient::screenView()
{
    return QJsonObject{{QStringLiteral("hitType"), QStringLiteral("screenview")}};
}

QJsonObject AnalyticsClient::event(
    const QString& category, const QString& action, const QString& label, std::optional<qint64> value)
{
    QJsonObject hit{{QStringLiteral("hitType"), QStringLiteral("event")}, {QStringLiteral("category"), category},
        {QStringLiteral("action"), action}, {QStringLiteral("label"), label}};
    if (value)
        hit.insert(QStringLiteral("value"), *value);
    return hit;
}

void AnalyticsClient::enqueue(const QJsonObject& hit)
{
    m_queue.append(hit);
}

QString AnalyticsClient::hitsFile()
{
    return dataPath(QStringLiteral("analytics-hits.jsonl"));
}

void AnalyticsClient::dispatch()
{
    // An empty queue neither opens the file nor touches the recorded failure.
    if (m_queue.isEmpty())
        return;
    QFile file;
    QString problem;
    if (!openForAppending(file, hitsFile(), lcAnalytics(), QStringLiteral("Analytics hits"), &problem)) {
        dispatchFailed(problem);
        return;
    }
    QByteArray lines;
    for (const QJsonObject& hit : std::as_const(m_queue))
        lines += QJsonDocument(hit).toJson(QJsonDocument::Compact) + '\n';
    if (file.write(lines) != lines.size() || !file.flush()) {
        dispatchFailed(file.errorString());
        return; // kept for the next dispatch
    }
    m_queue.clear();
    // A success after a failure logs the recovery once and forgets the reason, so a later failure
    // with the same reason is reported again.
    if (m_dispatchFailure) {
        m_dispatchFailure.reset();
        logError(QStringLiteral("Analytics dispatch works again"));
    }
}

void AnalyticsClient::dispatchFailed(const QString& why)
{
    // A folder that stays unwritable fails every interval: say so once, and
    // again only when the reason changes.
    if (m_dispatchFailure == why)
        return;
    m_dispatchFailure = why;
    logError(QStringLiteral("Analytics dispatch failed: %1").arg(why));
}

void AnalyticsClient::logError(const QString& line) const
{
    // Level 0 silences everything here, dispatch failures included.
    if (m_logLevel >= 1)
        log(lcAnalytics(), line);
}

void AnalyticsClient::resetForTesting()
{
    // Exception tracking, log level and the interval setting stay as they are; the timer is only
    // stopped.
    m_queue.clear();
    m_dispatchFailure.reset();
    m_default = nullptr;
    m_trackers.clear();
    m_timer.stop();
}

} // namespace platform
