#include "platform/clients/PushChannel.h"
#include "support/ScopedDataFolder.h"
#include "support/SpinUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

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
