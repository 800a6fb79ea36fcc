// The game binary run as a child process, as the desktop runs it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#ifdef MIRREL_GAME_BINARY

// A game in its own data folder, on the offscreen platform and silent.
class GameProcess {
public:
    GameProcess()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MIRREL_DATA_DIR", m_data.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "dummy");
        m_process.setProcessEnvironment(env);
        // Whatever this test run ignores, the game starts as from a desktop.
        m_process.setChildProcessModifier([] {
            for (int signal : {SIGTERM, SIGINT, SIGHUP})
                std::signal(signal, SIG_DFL);
        });
    }
    ~GameProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    void start(const QStringList& arguments = {})
    {
        m_process.start(QStringLiteral(MIRREL_GAME_BINARY), arguments);
        ASSERT_TRUE(m_process.waitForStarted(10000));
    }
    // Up once its push socket answers: it listens before it launches, and a
    // signal from then on waits in the event loop.
    bool waitUntilListening()
    {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QLocalSocket probe;
            probe.connectToServer(dataFile("mirrel-push.sock"));
            if (probe.waitForConnected(200))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    QString dataFile(const QString& name) const { return m_data.filePath(name); }
    void setEnvironmentValue(const QString& name, const QString& value)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(name, value);
        m_process.setProcessEnvironment(env);
    }
    void unsetEnvironmentValue(const QString& name)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.remove(name);
        m_process.setProcessEnvironment(env);
    }
    QString folder() const { return m_data.path(); }
    QProcess& process() { return m_process; }

private:
    QTemporaryDir m_data;
    QProcess m_process;
};

// A push payload in a file of `dir`; its path.
QString writePayload(const QTemporaryDir& dir)
{
    const QString payload = dir.filePath("payload.json");
    QFile file(payload);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"aps": {"alert": "Come back!"}})");
    return payload;
}

TEST(GameProcess, EachStopSignalEndsTheGameThroughItsQuitAndKeepsTheQueuedHits)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        GameProcess game;
        game.start();
        ASSERT_TRUE(game.waitUntilListening()) << strsignal(signal);
        ::kill(pid_t(game.process().processId()), signal);
        ASSERT_TRUE(game.process().waitForFinished(30000)) << strsignal(signal);
        EXPECT_EQ(game.process().exitStatus(), QProcess::NormalExit) << strsignal(signal);
        EXPECT_EQ(game.process().exitCode(), 0) << strsignal(signal);
        QFile hits(game.dataFile("analytics-hits.jsonl"));
        ASSERT_TRUE(hits.open(QIODevice::ReadOnly)) << strsignal(signal) << ": no analytics file";
        const QByteArray written = hits.readAll();
        EXPECT_TRUE(written.contains(R"("category":"Launch")")) << strsignal(signal) << ": " << written.constData();
        EXPECT_TRUE(written.contains(R"("screenName":"Main Screen")")) << strsignal(signal);
        // The socket goes with the game.
        EXPECT_FALSE(QFile::exists(game.dataFile("mirrel-push.sock"))) << strsignal(signal);
    }
}

// `mirrel --push FILE` takes only a regular file; anything else is refused at
// once instead of being waited on, and no game starts.
TEST(GameProcess, PushingFromSomethingButARegularFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("payload.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& source : {fifo, dir.path(), QStringLiteral("/dev/zero")}) {
        GameProcess game;
        game.start({"--push", source});
        ASSERT_TRUE(game.process().waitForFinished(30000)) << source.toStdString() << " was waited on";
        EXPECT_EQ(game.process().exitCode(), 1) << source.toStdString();
        EXPECT_TRUE(game.process().readAllStandardError().contains("not a regular file")) << source.toStdString();
        EXPECT_FALSE(QFile::exists(game.dataFile("mirrel-push.sock"))) << source.toStdString();
    }
}

// Asking for the options or the version answers and exits without starting a
// game; a mistake says what was wrong, lists the options and exits 2.
TEST(GameProcess, HelpVersionAndMistakesAnswerWithoutStartingAGame)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char* stdoutHas;
        const char* stderrHas;
    } cases[] = {
        {{"--version"}, 0, "Mirrel 1.", ""},
        {{"--help"}, 0, "--idiom <phone|tablet>", ""},
        // The help names the program as it is typed and says in one line what it is.
        {{"--help"}, 0, "Usage: mirrel [options]\nPick-up sticks on a wooden table", ""},
        {{"--help-all"}, 0, "Usage: mirrel [options]\nPick-up sticks on a wooden table", ""},
        {{"--idiom=watch"}, 2, "", "mirrel: --idiom takes phone or tablet"},
        {{"--idiom", "phone", "--bogus"}, 2, "", "--push <FILE>"},
        // A mistake names it the same way, also once the graphical side has read the
        // command line (Qt's own -platform is taken away first).
        {{"--bogus"}, 2, "", "Usage: mirrel [options]\nPick-up sticks on a wooden table"},
        {{"-platform", "offscreen", "--bogus"}, 2, "", "Usage: mirrel [options]\n"},
    };
    for (const auto& c : cases) {
        const std::string where = c.arguments.join(' ').toStdString();
        GameProcess game;
        game.start(c.arguments);
        ASSERT_TRUE(game.process().waitForFinished(30000)) << where;
        EXPECT_EQ(game.process().exitCode(), c.exitCode) << where;
        const QByteArray out = game.process().readAllStandardOutput();
        const QByteArray err = game.process().readAllStandardError();
        EXPECT_TRUE(out.contains(c.stdoutHas)) << where << ": " << out.data();
        EXPECT_TRUE(err.contains(c.stderrHas)) << where << ": " << err.data();
        for (const QByteArray& text : {out, err}) {
            EXPECT_FALSE(text.contains("<executable_name>")) << where;
            EXPECT_FALSE(text.contains("/mirrel")) << where << ": the program named by its path";
        }
        EXPECT_FALSE(QFile::exists(game.dataFile("mirrel-push.sock"))) << where;
    }
}

// Help, the version and a push that a running game takes need no windowing
// system at all: on a platform that does not exist they still do their work.
TEST(GameProcess, HelpVersionAndAPushToARunningGameStartNoGraphicalApplication)
{
    GameProcess running;
    running.start();
    ASSERT_TRUE(running.waitUntilListening());
    QTemporaryDir dir;
    const QString payload = writePayload(dir);
    const struct {
        QStringList arguments;
        const char* stdoutHas;
    } cases[] = {
        {{"--version"}, "Mirrel 1."},
        {{"--help"}, "--idiom <phone|tablet>"},
        {{"--push", payload}, ""},
    };
    for (const auto& c : cases) {
        const std::string where = c.arguments.join(' ').toStdString();
        GameProcess sender;
        sender.setEnvironmentValue("QT_QPA_PLATFORM", "no-such-platform");
        sender.setEnvironmentValue("MIRREL_DATA_DIR", running.dataFile(QString()));
        sender.start(c.arguments);
        ASSERT_TRUE(sender.process().waitForFinished(30000)) << where;
        EXPECT_EQ(sender.process().exitStatus(), QProcess::NormalExit) << where;
        EXPECT_EQ(sender.process().exitCode(), 0) << where << ": " << sender.process().readAllStandardError().data();
        EXPECT_TRUE(sender.process().readAllStandardOutput().contains(c.stdoutHas)) << where;
    }
}

// Started where there is no display at all (over ssh, from a service), a mistake
// still lists the options and exits 2, and a push that no game takes says so and
// exits 1: neither dies inside the windowing system.
TEST(GameProcess, WithoutADisplayMistakesAndAnUntakenPushEndInTheirOwnWords)
{
    QTemporaryDir dir;
    const QString payload = writePayload(dir);
    const struct {
        QStringList arguments;
        int exitCode;
        const char* stderrHas;
    } cases[] = {
        {{"--bogus"}, 2, "--push <FILE>"},
        {{"--idiom=watch"}, 2, "mirrel: --idiom takes phone or tablet"},
        {{"--push", payload}, 1, "no game"},
        {{"--reminder"}, 1, "display"},
    };
    for (const auto& c : cases) {
        const std::string where = c.arguments.join(' ').toStdString();
        GameProcess game;
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            game.unsetEnvironmentValue(name);
        game.start(c.arguments);
        ASSERT_TRUE(game.process().waitForFinished(30000)) << where;
        const QByteArray told = game.process().readAllStandardError();
        EXPECT_EQ(game.process().exitStatus(), QProcess::NormalExit) << where << ": " << told.data();
        EXPECT_EQ(game.process().exitCode(), c.exitCode) << where << ": " << told.data();
        EXPECT_TRUE(told.contains(c.stderrHas)) << where << ": " << told.data();
    }
}

// A lock the game cannot take, laid before its first launch, costs that one save
// and one line: the game comes up and ends on a stop signal as always.
TEST(GameProcess, ALaunchGoesPastALockThatCannotBeTaken)
{
    const struct {
        const char* name;
        std::function<bool(const QString&)> lay;
    } obstacles[] = {
        {"folder", [](const QString& lock) { return QDir().mkdir(lock); }},
        {"dangling link",
            [](const QString& lock) {
                return ::symlink("/nonexistent/mirrel.lock", QFile::encodeName(lock).constData()) == 0;
            }},
    };
    for (const char* lock : {"UserDefaults.ini.lock", "rating.ini.lock", "conversion.ini.lock"}) {
        for (const auto& o : obstacles) {
            const std::string where = std::string(lock) + " as a " + o.name;
            GameProcess game;
            ASSERT_TRUE(o.lay(game.dataFile(lock))) << where;
            game.start();
            ASSERT_TRUE(game.waitUntilListening()) << where;
            ::kill(pid_t(game.process().processId()), SIGTERM);
            ASSERT_TRUE(game.process().waitForFinished(30000)) << where << ": the game hangs";
            EXPECT_EQ(game.process().exitCode(), 0) << where;
            const QList<QByteArray> told = game.process().readAllStandardError().split('\n');
            const auto aboutLock
                = std::count_if(told.begin(), told.end(), [&](const QByteArray& line) { return line.contains(lock); });
            EXPECT_EQ(aboutLock, 1) << where;
        }
    }
}

// A pipe, or a socket, in place of the records store or one of its journals is no
// file of the store's: it is kept aside before SQLite opens it (a pipe would hold
// the game for good), and the game shows its menu and ends on a stop signal.
TEST(GameProcess, APipeOrSocketInPlaceOfTheStoreOrItsJournalIsKeptAside)
{
    // Starts the game, waits for its menu (the store opens as the menu first
    // appears, right after the first frame) and stops it; what it said.
    const auto playToTheMenuAndStop = [](GameProcess& game, const std::string& where) {
        game.start();
        QByteArray told;
        QDeadlineTimer deadline(30000);
        while (
            !told.contains("first frame at") && !deadline.hasExpired() && game.process().state() == QProcess::Running) {
            game.process().waitForReadyRead(200);
            told += game.process().readAllStandardError();
        }
        EXPECT_TRUE(told.contains("first frame at")) << where << ": " << told.data();
        QThread::msleep(1000);
        ::kill(pid_t(game.process().processId()), SIGTERM);
        EXPECT_TRUE(game.process().waitForFinished(30000)) << where << ": the game hangs";
        told += game.process().readAllStandardError();
        EXPECT_EQ(game.process().exitCode(), 0) << where << ": " << told.data();
        return told;
    };
    const struct {
        const char* file;
        bool socket;
    } cases[] = {
        {"dbDownloads.sqlite-journal", false},
        {"dbDownloads.sqlite-wal", false},
        {"dbDownloads.sqlite", false},
        {"dbDownloads.sqlite-journal", true},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.file) + (c.socket ? " as a socket" : " as a pipe");
        GameProcess game;
        game.setEnvironmentValue("MIRREL_PRINT_FIRST_FRAME", "1");
        // A store of earlier matches, as on any launch but the first.
        playToTheMenuAndStop(game, where + ", first launch");
        ASSERT_TRUE(QFile::exists(game.dataFile("dbDownloads.sqlite")));
        const QString path = game.dataFile(c.file);
        QFile::remove(path);
        QLocalServer socket;
        if (c.socket)
            ASSERT_TRUE(socket.listen(path)) << where;
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << where;

        const QByteArray told = playToTheMenuAndStop(game, where);
        const QStringList kept
            = QDir(game.folder())
                  .entryList({QString::fromLatin1(c.file) + ".damaged-*"}, QDir::AllEntries | QDir::System);
        EXPECT_EQ(kept.size(), 1) << where << ": " << told.data();
        EXPECT_TRUE(told.contains("pipe, socket or device")) << where << ": " << told.data();
    }
}

// One game per data folder: a second launch on it hands over to the running game
// and ends at once, and a push sent afterwards still reaches the running game; a
// launch on another data folder is a game of its own.
TEST(GameProcess, ASecondLaunchOnTheSameDataFolderHandsOverToTheRunningGame)
{
    GameProcess running;
    running.start();
    ASSERT_TRUE(running.waitUntilListening());
    QByteArray told;
    // What the running game has logged, waited for up to a bounded time.
    const auto waitForLine = [&](const char* line) {
        QDeadlineTimer deadline(30000);
        while (!told.contains(line) && !deadline.hasExpired() && running.process().state() == QProcess::Running) {
            running.process().waitForReadyRead(200);
            told += running.process().readAllStandardError();
        }
        return told.contains(line);
    };

    GameProcess second;
    second.setEnvironmentValue("MIRREL_DATA_DIR", running.folder());
    second.start();
    ASSERT_TRUE(second.process().waitForFinished(30000)) << "the second launch stays";
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0) << second.process().readAllStandardError().data();
    EXPECT_TRUE(waitForLine("Launched again on this data folder")) << told.data();
    ASSERT_EQ(running.process().state(), QProcess::Running);

    QTemporaryDir dir;
    const QString payload = dir.filePath("payload.json");
    {
        QFile file(payload);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A badge that is not a number is logged by the game that takes the push.
        file.write(R"({"aps": {"badge": "many"}})");
    }
    GameProcess sender;
    sender.setEnvironmentValue("MIRREL_DATA_DIR", running.folder());
    sender.start({"--push", payload});
    ASSERT_TRUE(sender.process().waitForFinished(30000));
    EXPECT_EQ(sender.process().exitCode(), 0) << sender.process().readAllStandardError().data();
    EXPECT_TRUE(waitForLine("\"badge\" ignored")) << told.data();

    GameProcess elsewhere;
    elsewhere.start();
    ASSERT_TRUE(elsewhere.waitUntilListening()) << "a launch on another data folder is a game of its own";
    EXPECT_EQ(running.process().state(), QProcess::Running);
}

// In a data folder other users can write, they could lay links that steer the
// game's saves onto the player's files: the game does not start on it.
TEST(GameProcess, ADataFolderOtherUsersCanWriteIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir own;
    const QString precious = own.filePath("profile");
    {
        QFile file(precious);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the player's own file\n");
    }
    GameProcess game;
    ASSERT_EQ(::chmod(QFile::encodeName(game.folder()).constData(), 0777), 0);
    const QStringList names{"UserDefaults.ini", "installation.json", "analytics-hits.jsonl"};
    const auto layLinks = [&] {
        for (const QString& name : names)
            if (::symlink(QFile::encodeName(precious).constData(), QFile::encodeName(game.dataFile(name)).constData())
                != 0)
                return false;
        return true;
    };
    if (::geteuid() == 0) {
        // Another user for real lays them: nobody, in a child that gives up root.
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            ::_exit(layLinks() ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(WEXITSTATUS(status), 0);
    } else {
        ASSERT_TRUE(layLinks());
    }
    game.start();
    ASSERT_TRUE(game.process().waitForFinished(30000));
    EXPECT_EQ(game.process().exitCode(), 1);
    EXPECT_TRUE(game.process().readAllStandardError().contains("cannot be used: other users can write to it"));
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the player's own file\n");
    EXPECT_EQ(
        QDir(game.folder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        names.size());
}

#endif

} // namespace
