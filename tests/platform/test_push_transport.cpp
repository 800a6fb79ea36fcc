/*
 * Tests how the push channel's local socket holds up under load and where it is placed. Forked
 * children of the same user flood it with idle connections, a lowered descriptor limit starves it
 * of descriptors, and a child that drops to another user listens where a sender looks. Environment
 * variables steer the choice of socket folder. Children report back over pipes one int at a time
 * while the test thread keeps the event loop turning with spinUntil, so the channel can accept
 * connections meanwhile. Open descriptors are counted through /proc/self/fd, so these tests need a
 * /proc file system.
 */
#include "platform/clients/PushChannel.h"
#include "support/ScopedDataFolder.h"
#include "support/SpinUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::PushChannel;

namespace {

// The user and group id the root-only tests switch a child to and hand folders to.
constexpr uid_t kNobody = 65534;

// Lists this process's open descriptors. System is included because QDir otherwise drops broken
// symlinks, and entries for sockets and pipes are links to no file.
QDir descriptorFolder()
{
    return QDir(
        QStringLiteral("/proc/self/fd"), {}, QDir::NoSort, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

// Connections the game has let go of are closed once their sockets are deleted.
int openDescriptors()
{
    // Deletes sockets queued with deleteLater first, so descriptors the game has already let go of
    // are not counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(descriptorFolder().count());
}

// The descriptor limit that leaves exactly `free` descriptors to open.
rlim_t limitLeaving(int free)
{
    // Example: with descriptors 0, 1, 2 and 5 open and free = 3, the loop skips 0 to 2, counts 3
    // and 4, skips 5, counts 6 and returns 7. A limit of 7 leaves exactly 3, 4 and 6 to open.
    QSet<int> open;
    for (const QString& name : descriptorFolder().entryList())
        open.insert(name.toInt());
    int limit = 0;
    for (int left = free; left > 0; ++limit)
        if (!open.contains(limit))
            --left;
    return rlim_t(limit);
}

// Builds the address by hand for raw POSIX calls, cutting the path so at least one zero byte ends
// sun_path.
sockaddr_un addressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min(size_t(name.size()), sizeof address.sun_path - 1));
    return address;
}

// Reads one int the child reports on `from`, running the event loop meanwhile so
// the game side can take the child's connections.
std::optional<int> awaitReport(int from, int ms = 10000)
{
    int value = 0;
    bool got = false;
    // spinUntil asks once more after the loop: a value already read must stay read.
    spinUntil(
        [&] {
            if (got)
                return true;
            pollfd p{from, POLLIN, 0};
            if (::poll(&p, 1, 0) == 1)
                got = ::read(from, &value, sizeof value) == sizeof value;
            // Stops without a value once the child has closed its end, so a child that exits early
            // does not hold the test for the full timeout.
            return got || (p.revents & POLLHUP);
        },
        ms);
    return got ? std::optional<int>(value) : std::nullopt;
}

// Another process of this user that opens `count` connections to the socket and
// holds them without sending a byte until it is let go.
class IdleConnections {
public:
    // The child opens up to count connections, each with a two-second send timeout, reports how
    // many succeeded, then blocks on the release pipe. Both pipes close on exec.
    IdleConnections(const QString& path, int count)
    {
        const sockaddr_un address = addressOf(path);
        int report[2], release[2];
        EXPECT_EQ(::pipe2(report, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(release, O_CLOEXEC), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(report[0]);
            ::close(release[1]); // or the read below would never see the end
            int opened = 0;
            for (int i = 0; i < count; ++i) {
                const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const timeval bound{2, 0};
                ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
                if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                    ++opened;
                else
                    ::close(s);
            }
            // The count goes back as one raw int, which awaitReport reads whole.
            [[maybe_unused]] ssize_t n = ::write(report[1], &opened, sizeof opened);
            char byte;
            // Blocks until the parent closes its end of release. Only then does the child exit,
            // and its connections close with it.
            n = ::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(release[0]);
        m_report = report[0];
        m_release = release[1];
    }
    ~IdleConnections() { letGo(); }
    // How many connections the child made.
    std::optional<int> opened() { return awaitReport(m_report); }
    // Closing the release pipe wakes the child, and waitpid reaps it so its connections are gone
    // before returning. Setting m_pid to -1 makes a second call, such as the destructor's after an
    // explicit letGo, do nothing.
    void letGo()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release);
        ::close(m_report);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_report = -1;
    int m_release = -1;
};

// Sends from another thread while this one runs the game's event loop.
PushChannel::Delivery sendWhileSpinning(const QString& path)
{
    // send blocks, so it runs on its own thread while this thread spins the event loop that lets
    // the channel accept and answer. result is read only after join.
    std::atomic<bool> done = false;
    PushChannel::Delivery result = PushChannel::Delivery::NoGame;
    std::thread sender([&] {
        result = PushChannel::send(R"({"aps":{"alert":"Hi"}})", path, 2000);
        done = true;
    });
    spinUntil([&] { return done.load(); });
    sender.join();
    return result;
}

class PushFlood : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(channel.listen(folder.file("push.sock")));
        // Counts pushes without keeping their payloads.
        QObject::connect(&channel, &PushChannel::pushReceived, &channel, [this] { ++received; });
    }
    ScopedDataFolder folder;
    LogCapture log;
    PushChannel channel;
    int received = 0;
};

TEST_F(PushFlood, ConnectionsBeyondTheCapAreRefusedAndTheChannelServesAfterwards)
{
    const int before = openDescriptors();
    {
        IdleConnections idle(channel.socketPath(), 300);
        // The child must connect well past twice the cap, so the channel is truly flooded and not
        // just full.
        ASSERT_GT(idle.opened().value_or(0), 2 * PushChannel::kMaxConnections);
        EXPECT_TRUE(log.contains("refusing more"));
        // However many connections the child made, descriptors held for them stay within the cap
        // plus a small margin.
        EXPECT_LE(openDescriptors(), before + PushChannel::kMaxConnections + 2);
        // A sender now is turned away and knows it.
        EXPECT_EQ(sendWhileSpinning(channel.socketPath()), PushChannel::Delivery::Refused);
    }
    // Once the child has exited, the channel must have closed every connection it held, back to
    // the starting count.
    ASSERT_TRUE(spinUntil([&] { return openDescriptors() <= before; }));
    EXPECT_EQ(sendWhileSpinning(channel.socketPath()), PushChannel::Delivery::Taken);
    EXPECT_TRUE(spinUntil([&] { return received == 1; }));
}

TEST_F(PushFlood, RunningOutOfDescriptorsIsLoggedAndTheChannelStaysOpen)
{
    const int before = openDescriptors();
    // More than the listening queue holds, so the game must take them meanwhile.
    IdleConnections idle(channel.socketPath(), 200);
    {
        // Room for a few connections only: the rest meet "too many open files".
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        rlimit low = saved;
        // With only three descriptors free, accepting the child's connections soon fails with too
        // many open files.
        low.rlim_cur = limitLeaving(3);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        const std::optional<int> opened = idle.opened();
        ::setrlimit(RLIMIT_NOFILE, &saved);
        ASSERT_EQ(opened, 200);
    }
    EXPECT_TRUE(log.contains("cannot take a connection")) << log.lines().join("\n").toStdString();
    // The socket file is still in place after those failures.
    EXPECT_TRUE(QFileInfo::exists(channel.socketPath()));
    idle.letGo();
    ASSERT_TRUE(spinUntil([&] { return openDescriptors() <= before; }));
    EXPECT_EQ(sendWhileSpinning(channel.socketPath()), PushChannel::Delivery::Taken);
    EXPECT_TRUE(spinUntil([&] { return received == 1; }));
}

// Runs as root in CI: a child that gives up root for nobody is another user for
// real, listening where the sender looks.
TEST(PushChannelSend, AnotherUsersListenerGetsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running a listener as another user needs root";
    QTemporaryDir shared;
    // The folder is open to all users so the child, running as another user, can create its socket
    // there.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    const QString path = shared.filePath("push.sock");
    const sockaddr_un address = addressOf(path);
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is set first, because after setuid the child could no longer change it.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(1);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 4) != 0)
            ::_exit(1);
        int received = -1;
        // -1 tells the parent the child is listening but has not seen a connection yet.
        [[maybe_unused]] ssize_t n = ::write(report[1], &received, sizeof received); // listening
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 10000) == 1) {
            const int c = ::accept(listener, nullptr, nullptr);
            // From here received counts the bytes the connection carried, starting at 0.
            received = 0;
            char buffer[256];
            pollfd q{c, POLLIN, 0};
            ssize_t got = 0;
            // Reads until the sender closes or five seconds pass with no data.
            while (::poll(&q, 1, 5000) == 1 && (got = ::read(c, buffer, sizeof buffer)) > 0)
                received += int(got);
        }
        n = ::write(report[1], &received, sizeof received);
        ::_exit(0);
    }
    ::close(report[1]);
    ASSERT_EQ(awaitReport(report[0]), -1);
    LogCapture log;
    EXPECT_EQ(PushChannel::send(R"({"aps":{"alert":"secret"}})", path, 2000), PushChannel::Delivery::Refused);
    EXPECT_EQ(awaitReport(report[0]), 0); // it saw the connection and not one byte
    EXPECT_TRUE(log.contains("another user's"));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status of 1 would mean the child could not switch users or could not listen.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Puts an environment variable back as it was, set or not.
class ScopedVariable {
public:
    // qgetenv returns an empty value for an unset variable, so m_wasSet is what tells unset apart
    // from set to empty.
    explicit ScopedVariable(const char* name)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name))
    {
    }
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_value;
};

// Where the socket goes: never into a folder someone else can write to.
TEST(PushChannelPlace, TheSocketGoesOnlyWhereNoOtherUserCanWrite)
{
    enum class Runtime { Private, OpenToAll, TooLong };
    enum class OwnTemp { Absent, OpenToAll, AnotherUsers };
    enum class Expect { Data, Runtime, OwnTemp, SomePrivateFolder, Nowhere };
    // Each case sets the data folder's length and mode, the runtime folder's state and the user's
    // own temporary folder, and names where the socket should land.
    struct Case {
        const char* name;
        bool longData;
        mode_t dataMode;
        Runtime runtime;
        OwnTemp ownTemp;
        Expect expect;
    };
    const Case cases[] = {
        {"short data path", false, 0755, Runtime::Private, OwnTemp::Absent, Expect::Data},
        {"long data path", true, 0755, Runtime::Private, OwnTemp::Absent, Expect::Runtime},
        {"data folder the group may write", false, 0775, Runtime::Private, OwnTemp::Absent, Expect::Runtime},
        {"runtime folder open to all", true, 0755, Runtime::OpenToAll, OwnTemp::Absent, Expect::SomePrivateFolder},
        {"runtime path too long", true, 0755, Runtime::TooLong, OwnTemp::Absent, Expect::OwnTemp},
        {"own temporary folder laid open by someone", true, 0755, Runtime::TooLong, OwnTemp::OpenToAll,
            Expect::Nowhere},
        {"own temporary folder made by another user", true, 0755, Runtime::TooLong, OwnTemp::AnotherUsers,
            Expect::Nowhere},
    };
    const auto mkdir = [](const QString& path, mode_t mode) {
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    // A folder counts as private when this user owns it and neither group nor others may write it.
    // lstat keeps a symlink from passing for its target.
    const auto isPrivate = [](const QString& folder) {
        struct stat st { };
        return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && st.st_uid == ::getuid()
            && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    };
    // These guards put back the data folder and both variables once the loop ends.
    ScopedDataFolder restoresTheDataFolder;
    ScopedVariable runtimeVariable("XDG_RUNTIME_DIR");
    ScopedVariable tempVariable("TMPDIR");
    for (const Case& c : cases) {
        if (c.ownTemp == OwnTemp::AnotherUsers && ::geteuid() != 0)
            continue; // only root can make a folder another user's
        QTemporaryDir base;
        // The long names give the long data path and runtime path too long cases, where a socket
        // inside the folder is expected elsewhere.
        const QString data = base.filePath(c.longData ? QString(96, 'd') : QStringLiteral("data"));
        const QString runtime
            = base.filePath(c.runtime == Runtime::TooLong ? QString(110, 'r') : QStringLiteral("run"));
        const QString temp = base.filePath("tmp");
        // The user's own folder under TMPDIR has a name ending in the uid.
        const QString ownTemp = QDir(temp).filePath(QStringLiteral("mirrel-%1").arg(::getuid()));
        mkdir(data, c.dataMode);
        mkdir(runtime, c.runtime == Runtime::OpenToAll ? 0777 : 0700);
        mkdir(temp, 0755);
        if (c.ownTemp == OwnTemp::OpenToAll)
            mkdir(ownTemp, 0777);
        if (c.ownTemp == OwnTemp::AnotherUsers) {
            mkdir(ownTemp, 0700);
            ASSERT_EQ(::chown(QFile::encodeName(ownTemp).constData(), kNobody, kNobody), 0);
        }
        // All three variables are set fresh for every case, so defaultSocketPath sees only this
        // case's folders.
        qputenv("MIRREL_DATA_DIR", data.toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("TMPDIR", temp.toUtf8());

        const QString path = PushChannel::defaultSocketPath();
        const QString folder = QFileInfo(path).path();
        switch (c.expect) {
        case Expect::Data: EXPECT_EQ(folder, data) << c.name; break;
        case Expect::Runtime: EXPECT_EQ(folder, runtime) << c.name; break;
        case Expect::OwnTemp: EXPECT_EQ(folder, ownTemp) << c.name; break;
        // When the runtime folder is open to all, any other private folder will do, as long as it
        // is not that one.
        case Expect::SomePrivateFolder:
            EXPECT_FALSE(path.isEmpty()) << c.name;
            EXPECT_NE(folder, runtime) << c.name;
            break;
        case Expect::Nowhere: EXPECT_EQ(path, QString()) << c.name; break;
        }
        // A chosen path must sit in a private folder, fit in 100 bytes and be usable for
        // listening. With no path, listen fails and logs that there is no folder.
        if (!path.isEmpty()) {
            EXPECT_TRUE(isPrivate(folder)) << c.name << ": " << folder.toStdString();
            EXPECT_LE(QFile::encodeName(path).size(), 100) << c.name;
            PushChannel channel;
            EXPECT_TRUE(channel.listen(path)) << c.name;
        } else {
            LogCapture log;
            PushChannel channel;
            EXPECT_FALSE(channel.listen(path)) << c.name;
            EXPECT_TRUE(log.contains("no folder")) << c.name;
        }
    }
}

} // namespace
