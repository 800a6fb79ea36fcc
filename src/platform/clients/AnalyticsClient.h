#pragma once
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class AnalyticsClient;

// Sends hits for one tracking identifier. Fields set on the tracker (the screen
// name) go with every hit it sends afterwards.
class AnalyticsTracker {
public:
    static inline const QString ScreenNameField = QStringLiteral("screenName");

    void set(const QString& field, const QString& value);
    QString get(const QString& field) const { return m_fields.value(field).toString(); }

    bool allowIDFACollection() const { return m_allowIDFA; }
    void setAllowIDFACollection(bool allow);

    // Queues the hit with the tracker's fields; the client dispatches it later.
    void send(const QJsonObject& hit);

private:
    friend class AnalyticsClient;
    explicit AnalyticsTracker(AnalyticsClient* client)
        : m_client(client)
    {
    }
    AnalyticsClient* m_client;
    QJsonObject m_fields;
    bool m_allowIDFA = false;
};

// The analytics client's local stand-in: queued hits go, at the dispatch interval,
// as JSON lines to analytics-hits.jsonl in the data folder. Nothing leaves the
// machine, and the tracking identifier is never written out.
class AnalyticsClient : public QObject {
    Q_OBJECT
public:
    static AnalyticsClient& sharedInstance();

    void setTrackUncaughtExceptions(bool on);
    bool trackUncaughtExceptions() const { return m_trackExceptions; }
    void setDispatchInterval(double seconds);
    double dispatchInterval() const { return m_dispatchSeconds; }
    // 0 none, 1 errors, 2 warnings, 3 information, 4 verbose.
    void setLogLevel(int level);
    int logLevel() const { return m_logLevel; }

    // The first tracker made becomes the default tracker.
    AnalyticsTracker* trackerWithTrackingId(const QString& trackingId);
    AnalyticsTracker* defaultTracker() const { return m_default; }

    // Hit builders.
    static QJsonObject screenView();
    static QJsonObject event(
        const QString& category, const QString& action, const QString& label, std::optional<qint64> value);

    QList<QJsonObject> queuedHits() const { return m_queue; }
    // Writes the queue out now (the timer calls it every interval).
    void dispatch();
    static QString hitsFile();

    // Forgets trackers and queue, for tests that start from a fresh client.
    void resetForTesting();

private:
    friend class AnalyticsTracker;
    AnalyticsClient();
    void enqueue(const QJsonObject& hit);
    void logError(const QString& line) const;
    void dispatchFailed(const QString& why);

    std::vector<std::unique_ptr<AnalyticsTracker>> m_trackers;
    AnalyticsTracker* m_default = nullptr;
    QList<QJsonObject> m_queue;
    QTimer m_timer;
    double m_dispatchSeconds = 120.0;
    int m_logLevel = 2;
    bool m_trackExceptions = false;
    // Why the last dispatch failed; none once one has gone through.
    std::optional<QString> m_dispatchFailure;
};

} // namespace platform
