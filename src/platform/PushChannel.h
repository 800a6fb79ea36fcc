#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace platform {

// How pushes reach a running game on this desktop: a local socket that only the
// same user can open. A message is a 4-byte big-endian length and that many bytes
// of JSON (the push payload). `mirrel --push FILE` is the sender.
class PushChannel : public QObject {
    Q_OBJECT
public:
    // Far above any real payload; anything longer is refused unread.
    static constexpr quint32 kMaxMessageBytes = 64 * 1024;

    explicit PushChannel(QObject* parent = nullptr);
    ~PushChannel() override;

    // The socket in the data folder, or in the runtime folder when the data
    // folder's path is too long for a socket.
    static QString defaultSocketPath();

    // Starts listening; a socket left behind by a game that ended is replaced, one
    // that a running game answers on is left alone (answers false).
    bool listen(const QString& path = defaultSocketPath());
    QString socketPath() const;

    // Sends one payload to the game listening at `path`; false when none answers.
    static bool send(const QByteArray& payload, const QString& path = defaultSocketPath(), int timeoutMs = 3000);

    // The payload as a dictionary, or nothing (logged) when it is not a JSON object
    // with an optional "aps" object.
    static std::optional<QVariantMap> parsePayload(const QByteArray& bytes);

signals:
    void pushReceived(const QVariantMap& payload);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    struct Pending {
        std::optional<quint32> length;
        QByteArray body;
    };
    QLocalServer* m_server = nullptr;
    QHash<QLocalSocket*, Pending> m_pending;
};

} // namespace platform
