#include "platform/clients/PushChannel.h"

#include "platform/storage/DataFolder.h"
#include "platform/system/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {
// sun_path holds 108 bytes with its terminator.
constexpr int kMaxSocketPath = 100;
constexpr auto kSocketName = "mirrel-push.sock";
constexpr int kMessageTimeoutMs = 5000;
constexpr int kBacklog = 64;
// The game's answer to a whole message.
constexpr char kTaken = '\x01';
// Connections taken per wake-up, so a flood cannot starve the game's other events.
constexpr int kAcceptsPerRound = 64;
// After an accept error that closing a connection cannot cure, the listener rests
// this long instead of being woken at once by the same waiting connection.
constexpr int kAcceptRetryMs = 200;

// Whether the process at the other end of a connected local socket is this user's.
bool peerIsThisUser(qintptr descriptor)
{
    struct ucred peer { };
    socklen_t size = sizeof peer;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// A folder no other user can put a socket in or swap one out of: ours, and closed
// to writing by group and others. In a shared folder a link is not followed, as
// another user may have laid it.
bool isPrivateFolder(const QString& folder, bool followLink)
{
    struct stat st { };
    const QByteArray name = QFile::encodeName(folder);
    if ((followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Whether the sender at the other end has closed its end with nothing left to
// read: a connection that can never bring a message.
bool hungUp(qintptr descriptor)
{
    pollfd p{int(descriptor), POLLRDHUP, 0};
    int unread = 0;
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0
        && ::ioctl(int(descriptor), FIONREAD, &unread) == 0 && unread == 0;
}

int openSpare()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void closeDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

} // namespace

PushChannel::PushChannel(QObject* parent)
    : QObject(parent)
{
}

PushChannel::~PushChannel()
{
    close();
}

QString PushChannel::defaultSocketPath()
{
    const QString data = dataFolder();
    const auto usable = [&](const QString& folder, bool followLink) {
        const QString name = folder == data
            ? QString::fromLatin1(kSocketName)
            : QStringLiteral("mirrel-push-%1.sock")
                  .arg(QString::fromLatin1(
                      QCryptographicHash::hash(QFile::encodeName(QDir(data).absolutePath()), QCryptographicHash::Sha256)
                          .toHex()
                          .left(16)));
        const QString path = QDir(folder).filePath(name);
        return !folder.isEmpty() && QFile::encodeName(path).size() <= kMaxSocketPath
                && isPrivateFolder(folder, followLink)
            ? path
            : QString();
    };
    for (const QString& folder : {data, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)})
        if (const QString path = usable(folder, true); !path.isEmpty())
            return path;
    // The temporary folder is everyone's: only a folder of our own in it will do.
    // One that someone else made first fails the check and is not used.
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("mirrel-%1").arg(::getuid()));
    ::mkdir(QFile::encodeName(own).constData(), S_IRWXU);
    return usable(own, false);
}

bool PushChannel::listen(const QString& path)
{
    if (path.isEmpty()) {
        log(lcPush(),
            QStringLiteral("Push channel: no folder that only this user can write to holds the socket; pushes reach no "
                           "running game"));
        return false;
    }
    // Listening would quietly take the place of a game that still runs.
    m_anotherGame = false;
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(300)) {
            m_anotherGame = peerIsThisUser(probe.socketDescriptor());
            log(lcPush(),
                m_anotherGame ? QStringLiteral("Push channel: another game is already listening")
                              : QStringLiteral("Push channel: another user's program listens at %1").arg(path));
            probe.abort();
            return false;
        }
    }
    close();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path) {
        log(lcPush(), QStringLiteral("Push channel cannot listen: the path %1 is too long for a socket").arg(path));
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const auto bind
        = [&] { return ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    bool bound = listener >= 0 && bind();
    if (!bound && errno == EADDRINUSE) {
        ::unlink(name.constData()); // left by a game that ended
        bound = bind();
    }
    struct stat st { };
    if (!bound || ::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(listener, kBacklog) != 0
        || ::stat(name.constData(), &st) != 0) {
        log(lcPush(), QStringLiteral("Push channel cannot listen on %1: %2").arg(path, qt_error_string(errno)));
        if (bound)
            ::unlink(name.constData());
        if (listener >= 0)
            ::close(listener);
        return false;
    }
    m_listener = listener;
    m_spare = openSpare();
    m_path = path;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PushChannel::onAcceptable);
    return true;
}

void PushChannel::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_listener >= 0) {
        // Only our own socket goes: another game may have put its own in its place.
        struct stat st { };
        const QByteArray name = QFile::encodeName(m_path);
        if (::stat(name.constData(), &st) == 0 && quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_inode)
            ::unlink(name.constData());
    }
    closeDescriptor(m_listener);
    closeDescriptor(m_spare);
    m_path.clear();
}

void PushChannel::onAcceptable()
{
    for (int i = 0; i < kAcceptsPerRound && acceptOne(); ++i) { }
}

bool PushChannel::acceptOne()
{
    const int descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return false;
        if (error == EINTR || error == ECONNABORTED)
            return true;
        if (!m_acceptFailing)
            log(lcPush(),
                QStringLiteral("Push channel cannot take a connection (%1): refused, the channel stays open")
                    .arg(qt_error_string(error)));
        m_acceptFailing = true;
        if ((error == EMFILE || error == ENFILE) && m_spare >= 0) {
            // The reserve lets the waiting connection in just to close it.
            closeDescriptor(m_spare);
            const int refused = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (refused >= 0)
                ::close(refused);
            m_spare = openSpare();
            if (refused >= 0 && m_spare >= 0)
                return true;
        }
        m_notifier->setEnabled(false);
        QTimer::singleShot(kAcceptRetryMs, this, [this] {
            if (!m_notifier)
                return;
            if (m_spare < 0)
                m_spare = openSpare();
            m_notifier->setEnabled(true);
        });
        return false;
    }
    m_acceptFailing = false;
    // The socket's permissions keep others out; its peer is checked as well.
    if (!peerIsThisUser(descriptor)) {
        log(lcPush(), QStringLiteral("Push channel: refused a connection from another user"));
        ::close(descriptor);
        return true;
    }
    if (hungUp(descriptor)) {
        ::close(descriptor);
        return true;
    }
    if (m_pending.size() >= kMaxConnections) {
        // Senders that are gone but whose closing the game has not seen yet
        // make room first.
        for (QLocalSocket* socket : m_pending.keys()) {
            if (hungUp(socket->socketDescriptor())) {
                m_pending.remove(socket);
                socket->abort();
                socket->deleteLater();
            }
        }
    }
    if (m_pending.size() >= kMaxConnections) {
        if (!m_refusing)
            log(lcPush(),
                QStringLiteral("Push channel: %1 senders already connected; refusing more").arg(kMaxConnections));
        m_refusing = true;
        ::close(descriptor);
        return true;
    }
    m_refusing = false;
    adopt(descriptor);
    return true;
}

void PushChannel::adopt(int descriptor)
{
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        log(lcPush(), QStringLiteral("Push channel cannot use a connection: %1").arg(socket->errorString()));
        ::close(descriptor);
        delete socket;
        return;
    }
    m_pending.insert(socket, Pending{});
    // A sender that stalls mid-message is not waited for.
    QTimer::singleShot(kMessageTimeoutMs, socket, [this, socket] {
        if (!m_pending.contains(socket))
            return;
        log(lcPush(), QStringLiteral("Push message dropped: it did not arrive whole in time"));
        m_pending.remove(socket);
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        m_pending.remove(socket);
        socket->deleteLater();
    });
    if (socket->bytesAvailable() > 0)
        onReadyRead(socket);
}

void PushChannel::onReadyRead(QLocalSocket* socket)
{
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    Pending& p = *it;
    if (!p.length) {
        if (socket->bytesAvailable() < 4)
            return;
        char header[4];
        socket->read(header, 4);
        const quint32 length = qFromBigEndian<quint32>(header);
        if (length > kMaxMessageBytes) {
            // A flood of them says the same thing each time: one line is enough.
            if (!m_toldOversize)
                log(lcPush(),
                    QStringLiteral("Push message refused: %1 bytes is more than %2; larger ones are refused quietly "
                                   "from now on")
                        .arg(length)
                        .arg(kMaxMessageBytes));
            m_toldOversize = true;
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
    const QByteArray body = p.body;
    m_pending.erase(it);
    socket->write(&kTaken, 1);
    socket->disconnectFromServer();
    if (body.isEmpty()) {
        emit launchHandedOver();
        return;
    }
    if (auto payload = parsePayload(body))
        emit pushReceived(*payload);
}

PushChannel::Delivery PushChannel::send(const QByteArray& payload, const QString& path, int timeoutMs)
{
    if (path.isEmpty())
        return Delivery::NoGame;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return Delivery::NoGame;
    // The folder keeps other users' programs away from the socket; the listener
    // is checked as well, so a payload never goes to one of them.
    if (!peerIsThisUser(socket.socketDescriptor())) {
        log(lcPush(), QStringLiteral("Push not sent: the program listening at %1 is another user's").arg(path));
        socket.abort();
        return Delivery::Refused;
    }
    char header[4];
    qToBigEndian<quint32>(quint32(payload.size()), header);
    socket.write(header, 4);
    socket.write(payload);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs))
            return Delivery::Refused;
    // The game answers one byte once it has the whole message; a game that is
    // turning senders away closes without it.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return Delivery::Refused;
    return socket.read(1) == QByteArray(1, kTaken) ? Delivery::Taken : Delivery::Refused;
}

std::optional<QVariantMap> PushChannel::parsePayload(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        log(lcPush(), QStringLiteral("Push payload ignored: %1").arg(error.errorString()));
        return std::nullopt;
    }
    if (!doc.isObject()) {
        log(lcPush(), QStringLiteral("Push payload ignored: not a JSON object"));
        return std::nullopt;
    }
    const QJsonObject object = doc.object();
    if (object.contains(QStringLiteral("aps")) && !object.value(QStringLiteral("aps")).isObject()) {
        log(lcPush(), QStringLiteral("Push payload ignored: \"aps\" is not an object"));
        return std::nullopt;
    }
    return object.toVariantMap();
}

std::optional<QVariantMap> PushChannel::readPayloadFile(const QString& path)
{
    // Opening a pipe for reading would wait for a writer: nothing here waits, and
    // anything but a regular file is refused once open.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        log(lcPush(), QStringLiteral("Push payload cannot be read: %1").arg(qt_error_string(errno)));
        return std::nullopt;
    }
    QFile file;
    file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat st { };
    if (::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) {
        log(lcPush(), QStringLiteral("Push payload refused: %1 is not a regular file").arg(path));
        return std::nullopt;
    }
    const QByteArray bytes = file.read(qint64(kMaxMessageBytes) + 1);
    if (bytes.size() > qint64(kMaxMessageBytes)) {
        log(lcPush(), QStringLiteral("Push payload refused: larger than %1 bytes").arg(kMaxMessageBytes));
        return std::nullopt;
    }
    return parsePayload(bytes);
}

} // namespace platform
