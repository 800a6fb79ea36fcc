#include "platform/clients/PushChannel.h"
#include "support/ScopedDataFolder.h"
#include "support/SpinUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::PushChannel;

namespace {

// Keeps every payload the channel hands on.
struct Received {
    explicit Received(PushChannel* channel)
    {
        QObject::connect(
            channel, &PushChannel::pushReceived, channel, [this](const QVariantMap& p) { payloads.append(p); });
    }
    qsizetype size() const { return payloads.size(); }
    QList<QVariantMap> payloads;
};

QByteArray framed(const QByteArray& body, quint32 announced)
{
    char header[4];
    qToBigEndian<quint32>(announced, header);
    return QByteArray(header, 4) + body;
}

class Pushes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(channel.listen(folder.file("push.sock"))); }
    // Sends raw bytes the way a stranger might, without waiting on the game.
    void sendRaw(const QByteArray& bytes)
    {
        client.connectToServer(channel.socketPath());
        ASSERT_TRUE(client.waitForConnected(1000));
        client.write(bytes);
    }
    ScopedDataFolder folder;
    LogCapture log;
    PushChannel channel;
    QLocalSocket client;
};

TEST_F(Pushes, APayloadFromAnotherProcessReachesTheGame)
{
    Received received(&channel);
    std::atomic<PushChannel::Delivery> sent = PushChannel::Delivery::NoGame;
    std::atomic<bool> answered = false;
    std::thread sender([&] {
        sent = PushChannel::send(R"({"aps":{"alert":"Hi","badge":2}})", channel.socketPath());
        answered = true;
    });
    // The game hands the payload on before its answer has left: the answer is
    // written out by the event loop, so the loop runs until the sender has it,
    // not only until the payload is in.
    const bool done = spinUntil([&] { return received.size() == 1 && answered; });
    sender.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(sent, PushChannel::Delivery::Taken);
    ASSERT_EQ(received.size(), 1);
    const QVariantMap payload = received.payloads.first();
    EXPECT_EQ(payload.value("aps").toMap().value("alert").toString(), "Hi");
    EXPECT_EQ(payload.value("aps").toMap().value("badge").toInt(), 2);
}

// An empty message is another launch of the game on this data folder: it is
// answered as taken and told as a hand-over, never as a push.
TEST_F(Pushes, AnEmptyMessageIsALaunchHandedOverAndNoPush)
{
    Received received(&channel);
    int handedOver = 0;
    QObject::connect(&channel, &PushChannel::launchHandedOver, &channel, [&] { ++handedOver; });
    std::atomic<PushChannel::Delivery> sent = PushChannel::Delivery::NoGame;
    std::atomic<bool> answered = false;
    std::thread sender([&] {
        sent = PushChannel::handOverLaunch(channel.socketPath());
        answered = true;
    });
    const bool done = spinUntil([&] { return handedOver == 1 && answered; });
    sender.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(sent, PushChannel::Delivery::Taken);
    EXPECT_EQ(received.size(), 0);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

TEST_F(Pushes, MalformedPayloadsAreLoggedAndIgnored)
{
    Received received(&channel);
    for (const QByteArray& body : {QByteArray("{not json"), QByteArray("[1,2]"), QByteArray(R"({"aps":"text"})")}) {
        QLocalSocket sender;
        sender.connectToServer(channel.socketPath());
        ASSERT_TRUE(sender.waitForConnected(1000));
        const int before = int(log.lines().size());
        sender.write(framed(body, quint32(body.size())));
        ASSERT_TRUE(spinUntil([&] { return log.lines().size() > before; })) << body.constData();
        EXPECT_TRUE(log.lines().last().startsWith("Push payload ignored")) << log.lines().last().toStdString();
    }
    EXPECT_EQ(received.size(), 0);
}

TEST_F(Pushes, AHugeMessageIsRefusedUnread)
{
    Received received(&channel);
    const QByteArray body(10 * 1024 * 1024, 'x');
    sendRaw(framed(body, quint32(body.size())));
    ASSERT_TRUE(spinUntil([&] { return log.contains("Push message refused"); }));
    EXPECT_TRUE(spinUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(received.size(), 0);

    // A flood of them is refused as well, without a line each.
    for (int i = 0; i < 3; ++i) {
        QLocalSocket more;
        more.connectToServer(channel.socketPath());
        ASSERT_TRUE(more.waitForConnected(1000));
        more.write(framed(QByteArray(16, 'x'), quint32(body.size() + i)));
        EXPECT_TRUE(spinUntil([&] { return more.state() == QLocalSocket::UnconnectedState; }));
    }
    EXPECT_EQ(log.lines().filter("Push message refused").size(), 1);

    // The channel still takes the next good push.
    QLocalSocket next;
    next.connectToServer(channel.socketPath());
    ASSERT_TRUE(next.waitForConnected(1000));
    const QByteArray good = R"({"aps":{}})";
    next.write(framed(good, quint32(good.size())));
    EXPECT_TRUE(spinUntil([&] { return received.size() == 1; }));
}

TEST(PushChannelListen, OnlyTheSameUserMayOpenTheSocketAndAStaleOneIsReplaced)
{
    ScopedDataFolder folder;
    const QString path = folder.file("push.sock");
    {
        PushChannel first;
        ASSERT_TRUE(first.listen(path));
        QFile::Permissions p = QFile::permissions(path);
        EXPECT_TRUE(p & QFile::ReadOwner);
        EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
        PushChannel second;
        LogCapture log;
        EXPECT_FALSE(second.listen(path)); // the first still answers
    }
    // A file left behind by a game that ended does not block the next one.
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    PushChannel third;
    EXPECT_TRUE(third.listen(path));
}

TEST(PushChannelSend, NoGameListeningAnswersFalse)
{
    ScopedDataFolder folder;
    EXPECT_EQ(PushChannel::send("{}", folder.file("nobody.sock"), 200), PushChannel::Delivery::NoGame);
}

} // namespace

// The limit is 64 KiB inclusive, on the socket and for `--push FILE` alike: a payload
// of exactly that many bytes is taken, one byte more is refused.
TEST(PushLimit, APayloadOfExactly64KiBIsTakenAndOneByteMoreIsRefused)
{
    constexpr qsizetype limit = PushChannel::kMaxMessageBytes;
    ASSERT_EQ(limit, 64 * 1024);
    const auto payloadOf = [](qsizetype size) {
        QByteArray bytes = R"({"aps":{"alert":"edge"}})";
        bytes.append(QByteArray(size - bytes.size(), ' ')); // JSON may end in spaces
        return bytes;
    };
    const struct {
        const char* name;
        qsizetype size;
        bool taken;
    } cases[] = {
        {"exactly 64 KiB", limit, true},
        {"one byte more", limit + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray payload = payloadOf(c.size);
        ASSERT_EQ(payload.size(), c.size);

        // Through the socket, as a sender frames it.
        ScopedDataFolder folder;
        LogCapture log;
        PushChannel channel;
        ASSERT_TRUE(channel.listen(folder.file("push.sock")));
        Received received(&channel);
        QLocalSocket sender;
        sender.connectToServer(channel.socketPath());
        ASSERT_TRUE(sender.waitForConnected(1000));
        sender.write(framed(payload, quint32(payload.size())));
        ASSERT_TRUE(spinUntil([&] { return received.size() == 1 || log.contains("Push message refused"); }));
        EXPECT_EQ(received.size(), c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(received.payloads.first().value("aps").toMap().value("alert").toString(), "edge");
        }

        // From the file of `mirrel --push FILE`.
        const QString path = folder.file("payload.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(payload);
        file.close();
        const std::optional<QVariantMap> read = PushChannel::readPayloadFile(path);
        EXPECT_EQ(read.has_value(), c.taken);
        EXPECT_EQ(log.contains("Push payload refused: larger than"), !c.taken);
    }
}

// A sender says the push was taken only on the game's own answer, read back after
// the whole message has gone: a listener that closes without it, answers something
// else or says nothing at all has not taken it. Each listener here takes the whole
// message first, as a game would, and the sender gives up after 500 ms.
TEST(PushChannelSend, SuccessIsOnlyTheGamesAnswerAfterTheMessage)
{
    enum class Listener { ClosesWithoutAnswer, AnswersSomethingElse, SaysNothing };
    for (const Listener listener :
        {Listener::ClosesWithoutAnswer, Listener::AnswersSomethingElse, Listener::SaysNothing}) {
        SCOPED_TRACE(int(listener));
        ScopedDataFolder folder;
        const QByteArray path = QFile::encodeName(folder.file("push.sock"));
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(server, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(::listen(server, 1), 0);

        const QByteArray payload = R"({"aps":{"alert":"Hi"}})";
        std::atomic<qsizetype> heard = 0;
        std::thread game([&] {
            const int peer = ::accept(server, nullptr, nullptr);
            if (peer < 0)
                return;
            char buffer[256];
            // The whole message, then the answer as this listener gives it.
            while (heard < 4 + payload.size()) {
                const ssize_t n = ::read(peer, buffer, sizeof(buffer));
                if (n <= 0)
                    break;
                heard += n;
            }
            if (listener == Listener::AnswersSomethingElse) {
                const char other = '?';
                (void)::write(peer, &other, 1);
            } else if (listener == Listener::SaysNothing) {
                while (::read(peer, buffer, sizeof(buffer)) > 0) { } // until the sender gives up
            }
            ::close(peer);
        });
        const PushChannel::Delivery delivery = PushChannel::send(payload, QString::fromLocal8Bit(path), 500);
        game.join();
        ::close(server);
        EXPECT_EQ(heard, 4 + payload.size()) << "the listener had the whole message";
        EXPECT_EQ(delivery, PushChannel::Delivery::Refused);
    }
}
