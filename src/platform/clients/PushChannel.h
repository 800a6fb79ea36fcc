#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

class QLocalSocket;
class QSocketNotifier;

namespace platform {

// How pushes reach a running game on this desktop: a local socket that only the
// same user can open. A message is a 4-byte big-endian length and that many bytes
// of JSON (the push payload). `mirrel --push FILE` is the sender.
class PushChannel : public QObject {
    Q_OBJECT
public:
    // Far above any real payload; anything longer is refused unread.
    static constexpr quint32 kMaxMessageBytes = 64 * 1024;
    // Senders served at once; a real one is done in milliseconds, so more than
    // this is a flood, and each further connection is closed as it comes.
    static constexpr int kMaxConnections = 16;

    explicit PushChannel(QObject* parent = nullptr);
    ~PushChannel() override;

    // The socket in the data folder, else in the runtime folder, else in a folder
    // of this user's own in the temporary folder: the first whose path fits a
    // socket and that no other user can write to. Empty when there is none. Outside
    // the data folder its name tells the data folder, so a game on another data
    // folder is a game of its own.
    static QString defaultSocketPath();

    // Starts listening; a socket left behind by a game that ended is replaced, one
    // that a running game answers on is left alone (answers false).
    bool listen(const QString& path = defaultSocketPath());
    QString socketPath() const { return m_path; }
    // After a listen() that answered false: whether a game of this user's answers
    // on that socket, so this launch is a second one on the same data folder.
    bool anotherGameListens() const { return m_anotherGame; }

    // Sends one payload to the game listening at `path`.
    enum class Delivery {
        Taken,   // the game has it
        NoGame,  // nothing listens there
        Refused, // something listens but did not take it: a game that is busy
                 // turning senders away, or another user's program
    };
    static Delivery send(const QByteArray& payload, const QString& path = defaultSocketPath(), int timeoutMs = 3000);
    // Tells the game listening at `path` that the player launched the game once
    // more: an empty message, which no push payload is.
    static Delivery handOverLaunch(const QString& path = defaultSocketPath()) { return send({}, path); }

    // The payload as a dictionary, or nothing (logged) when it is not a JSON object
    // with an optional "aps" object.
    static std::optional<QVariantMap> parsePayload(const QByteArray& bytes);
    // The payload file of `mirrel --push FILE`, read without waiting on it: only a
    // regular file of at most kMaxMessageBytes is taken. Nothing (logged) otherwise.
    static std::optional<QVariantMap> readPayloadFile(const QString& path);

signals:
    void pushReceived(const QVariantMap& payload);
    // Another launch on this data folder handed over to this game.
    void launchHandedOver();

private:
    void close();
    void onAcceptable();
    bool acceptOne();
    void adopt(int descriptor);
    void onReadyRead(QLocalSocket* socket);

    struct Pending {
        std::optional<quint32> length;
        QByteArray body;
    };
    int m_listener = -1;
    // Held in reserve so a connection can still be taken and closed when the
    // process has run out of descriptors; otherwise it would wait in the queue
    // and wake the listener again and again.
    int m_spare = -1;
    QSocketNotifier* m_notifier = nullptr;
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    bool m_refusing = false;
    bool m_acceptFailing = false;
    QHash<QLocalSocket*, Pending> m_pending;
    bool m_toldOversize = false;
    bool m_anotherGame = false;
};

} // namespace platform
