/*
 * Receives push messages from other processes of the same user over a local socket and emits each
 * valid one as a dictionary. onNewConnection checks the peer's user and opens an entry in
 * m_pending. onReadyRead fills that entry in two steps, first the 4-byte big-endian length and
 * then the body, until the body is whole. A timer drops any sender that is still incomplete after
 * five seconds. send() is the matching client: it writes one framed message and waits for the game
 * to hang up.
 */
#include "platform/PushChannel.h"

#include "platform/DataFolder.h"
#include "platform/Log.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {
// sun_path holds 108 bytes with its terminator.
constexpr int kMaxSocketPath = 100;
constexpr auto kSocketName = "mirrel-push.sock";
// Counted from the moment a connection is accepted, not from its last byte.
constexpr int kMessageTimeoutMs = 5000;
} // namespace

PushChannel::PushChannel(QObject* parent)
    : QObject(parent)
{
}

PushChannel::~PushChannel()
{
    if (m_server)
        m_server->close();
}

QString PushChannel::defaultSocketPath()
{
    const QString inData = dataPath(QString::fromLatin1(kSocketName));
    // Measured in UTF-8 bytes, which is what the socket address holds; a longer path moves to the
    // runtime folder, or to the temp folder when there is none.
    if (inData.toUtf8().size() <= kMaxSocketPath)
        return inData;
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return QDir(runtime).filePath(QString::fromLatin1(kSocketName));
}

bool PushChannel::listen(const QString& path)
{
    // Listening would quietly take the place of a game that still runs.
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        // An answer within 300 ms means a live game owns the socket, so its file is not removed
        // below.
        if (probe.waitForConnected(300)) {
            probe.abort();
            log(QStringLiteral("Push channel: another game is already listening"));
            return false;
        }
    }
    if (!m_server) {
        m_server = new QLocalServer(this);
        // Restricts the socket file to the current user.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &PushChannel::onNewConnection);
    }
    if (m_server->listen(path))
        return true;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(path); // left by a game that ended
        if (m_server->listen(path))
            return true;
    }
    log(QStringLiteral("Push channel cannot listen: %1").arg(m_server->errorString()));
    return false;
}

QString PushChannel::socketPath() const
{
    // Empty until listen() has been called once.
    return m_server ? m_server->fullServerName() : QString();
}

void PushChannel::onNewConnection()
{
    // Drains every connection queued since the last signal.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The socket's permissions keep others out; its peer is checked as well.
        struct ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
            || peer.uid != ::getuid()) {
            log(QStringLiteral("Push channel: refused a connection from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The entry is created first; onReadyRead ignores sockets without one.
        m_pending.insert(socket, Pending{});
        // A sender that stalls mid-message is not waited for.
        QTimer::singleShot(kMessageTimeoutMs, socket, [this, socket] {
            if (!m_pending.contains(socket))
                return;
            log(QStringLiteral("Push message dropped: it did not arrive whole in time"));
            m_pending.remove(socket);
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected would otherwise wait for another
        // signal.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void PushChannel::onReadyRead(QLocalSocket* socket)
{
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    Pending& p = *it;
    // An empty length means the header is still unread; once set, later calls go straight to the
    // body.
    if (!p.length) {
        if (socket->bytesAvailable() < 4)
            return;
        char header[4];
        socket->read(header, 4);
        const quint32 length = qFromBigEndian<quint32>(header);
        // With the 64 KiB limit, 65536 is accepted and 65537 is refused before any of the body is
        // read.
        if (length > kMaxMessageBytes) {
            log(QStringLiteral("Push message refused: %1 bytes is more than %2").arg(length).arg(kMaxMessageBytes));
            m_pending.erase(it);
            socket->abort();
            socket->deleteLater();
            return;
        }
        p.length = length;
    }
    // Never read past the announced length, so a sender cannot make us hold more.
    const qint64 missing = qint64(*p.length) - p.body.size();
    if (missing > 0)
        p.body.append(socket->read(missing));
    if (p.body.size() < qint64(*p.length))
        return;
    // Copied out because p refers into the hash, which the erase on the next line invalidates.
    const QByteArray body = p.body;
    m_pending.erase(it);
    // Hanging up lets the sender's waitForDisconnected return; the disconnected handler then frees
    // the socket.
    socket->disconnectFromServer();
    if (auto payload = parsePayload(body))
        emit pushReceived(*payload);
}

bool PushChannel::send(const QByteArray& payload, const QString& path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    char header[4];
    qToBigEndian<quint32>(quint32(payload.size()), header);
    socket.write(header, 4);
    socket.write(payload);
    // A write counts only once every queued byte has left within the timeout.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    // The game closes its end once it has the whole message.
    if (socket.state() == QLocalSocket::ConnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

std::optional<QVariantMap> PushChannel::parsePayload(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        log(QStringLiteral("Push payload ignored: %1").arg(error.errorString()));
        return std::nullopt;
    }
    if (!doc.isObject()) {
        log(QStringLiteral("Push payload ignored: not a JSON object"));
        return std::nullopt;
    }
    const QJsonObject object = doc.object();
    // Other keys may hold any JSON value; only "aps", when present, must be an object.
    if (object.contains(QStringLiteral("aps")) && !object.value(QStringLiteral("aps")).isObject()) {
        log(QStringLiteral("Push payload ignored: \"aps\" is not an object"));
        return std::nullopt;
    }
    return object.toVariantMap();
}

} // namespace platform
