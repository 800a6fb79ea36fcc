#include "platform/clients/CrashReporter.h"

#include "platform/storage/DataFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/system/Log.h"
#include "platform/system/ServiceCalls.h"

#include "crash_report.pb-c.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Everything the handlers touch lives here, made before any crash.
constexpr int kMaxFrames = 64;
constexpr int kMaxText = 1024;
constexpr int kMaxPacked = CrashReporter::kMaxPackedBytes;
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

char reportPath[4096];
char versionText[64];
char exceptionText[kMaxText];
void* frames[kMaxFrames];
uint64_t frameValues[kMaxFrames];
uint8_t packed[CrashReporter::kHeaderBytes + kMaxPacked];
std::atomic<bool> prepared{false};
std::atomic<bool> reported{false};
std::terminate_handler previousTerminate = nullptr;
bool handlersInstalled = false;
// The handlers must still run when the stack has overflowed.
alignas(16) char alternateStack[64 * 1024];

void copyText(char* to, size_t size, const char* from)
{
    size_t i = 0;
    for (; from && from[i] && i + 1 < size; ++i)
        to[i] = from[i];
    to[i] = '\0';
}

void onFatalSignal(int sig, siginfo_t*, void*)
{
    CrashReporter::writeReport(sig, nullptr);
    // SA_RESETHAND put the default action back: end the way the signal meant.
    ::raise(sig);
}

void onTerminate()
{
    const char* what = "unknown exception";
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            copyText(exceptionText, sizeof exceptionText, ex.what());
            what = exceptionText;
        } catch (...) {
        }
    }
    CrashReporter::writeReport(0, what);
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

void installHandlers()
{
    if (handlersInstalled)
        return;
    handlersInstalled = true;
    stack_t ss{};
    ss.ss_sp = alternateStack;
    ss.ss_size = sizeof alternateStack;
    ::sigaltstack(&ss, nullptr);
    for (int sig : kFatalSignals) {
        struct sigaction sa { };
        sa.sa_sigaction = onFatalSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
    previousTerminate = std::set_terminate(onTerminate);
}

// The crash folders, each level a folder of the player's inside the data folder:
// a link at any level would have reports moved, trimmed or written elsewhere.
constexpr auto kPending = "crashes/pending";
constexpr auto kSent = "crashes/sent";
constexpr auto kDamaged = "crashes/damaged";

bool ownFolder(const char* relative)
{
    return makeDataSubfolder(QLatin1String(relative), lcCrash());
}

// rename() takes the name itself: a link of that name in the folder is replaced,
// never followed.
bool moveTo(const QString& file, const char* folder)
{
    if (!ownFolder(folder))
        return false;
    const QString target = dataPath(QLatin1String(folder)) + QLatin1Char('/') + QFileInfo(file).fileName();
    return ::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) == 0;
}

// Handed-on reports are only a record of recent crashes: the newest are kept,
// so that a game that crashes at every launch does not fill the disk.
void keepNewest(const char* folder, int count)
{
    if (!ownFolder(folder))
        return;
    const QDir dir(dataPath(QLatin1String(folder)));
    // Newest first by the time the report was written (a move keeps it).
    const QFileInfoList reports
        = dir.entryInfoList({QStringLiteral("*.report")}, QDir::Files | QDir::NoSymLinks, QDir::Time);
    for (qsizetype i = count; i < reports.size(); ++i)
        QFile::remove(reports.at(i).filePath());
}

} // namespace

QString CrashReporter::pendingFolder()
{
    return dataPath(QLatin1String(kPending));
}
QString CrashReporter::sentFolder()
{
    return dataPath(QLatin1String(kSent));
}
QString CrashReporter::damagedFolder()
{
    return dataPath(QLatin1String(kDamaged));
}

void CrashReporter::startWithAPIKey(const QString& apiKey)
{
    recordServiceCall(QStringLiteral("crash:start"));
    static const QRegularExpression shape(QStringLiteral("^[0-9a-fA-F]{40}$"));
    if (!shape.match(apiKey).hasMatch())
        log(lcCrash(), QStringLiteral("Crash reporter: the API key is missing or malformed"));
    prepare();
    installHandlers();
    sendPendingReports();
}

void CrashReporter::prepare()
{
    if (!ownFolder(kPending))
        return; // logged
    const QString path = QDir(pendingFolder())
                             .filePath(QStringLiteral("crash-%1-%2.report")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(QDateTime::currentMSecsSinceEpoch()));
    const QByteArray local = QFile::encodeName(path);
    if (size_t(local.size()) >= sizeof reportPath) {
        log(lcCrash(), QStringLiteral("Crash reporter: the data folder's path is too long for reports"));
        return;
    }
    copyText(reportPath, sizeof reportPath, local.constData());
    copyText(versionText, sizeof versionText, QCoreApplication::applicationVersion().toUtf8().constData());
    // The first backtrace loads its unwinder; do it now rather than while dying.
    void* warm[2];
    ::backtrace(warm, 2);
    prepared = true;
}

void CrashReporter::writeReport(int signal, const char* exception)
{
    if (!prepared.load() || reported.exchange(true))
        return;

    Mirrel__CrashReport report = MIRREL__CRASH_REPORT__INIT;
    report.format = 1;
    struct timespec now { };
    ::clock_gettime(CLOCK_REALTIME, &now);
    report.time_seconds = now.tv_sec;
    report.pid = uint32_t(::getpid());
    if (signal != 0) {
        report.has_signal = 1;
        report.signal = signal;
    }
    if (exception) {
        if (exception != exceptionText)
            copyText(exceptionText, sizeof exceptionText, exception);
        report.exception = exceptionText;
    }
    const int n = ::backtrace(frames, kMaxFrames);
    for (int i = 0; i < n; ++i)
        frameValues[i] = uint64_t(reinterpret_cast<uintptr_t>(frames[i]));
    report.n_frames = size_t(n > 0 ? n : 0);
    report.frames = frameValues;
    if (versionText[0])
        report.version = versionText;

    if (mirrel__crash_report__get_packed_size(&report) > size_t(kMaxPacked)) {
        report.n_frames = 0;
    }
    const size_t size = mirrel__crash_report__pack(&report, packed + kHeaderBytes);
    std::memcpy(packed, kMagic, 4);
    packed[4] = uint8_t(size);
    packed[5] = uint8_t(size >> 8);
    packed[6] = uint8_t(size >> 16);
    packed[7] = uint8_t(size >> 24);

    // A new file of its own: never one laid in its place, nor a link's target.
    const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    size_t done = 0;
    const size_t total = size + kHeaderBytes;
    while (done < total) {
        const ssize_t w = ::write(fd, packed + done, total - done);
        if (w <= 0)
            break;
        done += size_t(w);
    }
    ::close(fd);
}

void CrashReporter::sendPendingReports()
{
    if (!ownFolder(kPending))
        return; // logged
    const QDir pending(pendingFolder());
    // Links are not reports of ours and are not followed.
    const QStringList files
        = pending.entryList({QStringLiteral("*.report")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : files) {
        const QString path = pending.filePath(name);
        if (path == QFile::decodeName(reportPath))
            continue; // this run's own, should it exist already
        const QByteArray bytes
            = readDataFile(path, kHeaderBytes + kMaxPacked + 1, lcCrash(), QStringLiteral("Crash report %1").arg(name))
                  .value_or(QByteArray());
        bool whole = bytes.size() >= kHeaderBytes && std::memcmp(bytes.constData(), kMagic, 4) == 0;
        Mirrel__CrashReport* report = nullptr;
        if (whole) {
            const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
            const quint32 length = quint32(b[4]) | quint32(b[5]) << 8 | quint32(b[6]) << 16 | quint32(b[7]) << 24;
            // One byte more than the game writes is read only to see that there is
            // more: such a report is not the game's, even when its length agrees.
            whole = length <= quint32(kMaxPacked) && qint64(length) == bytes.size() - kHeaderBytes;
            if (whole)
                report = mirrel__crash_report__unpack(nullptr, length, b + kHeaderBytes);
        }
        if (!report) {
            log(lcCrash(), QStringLiteral("Crash report %1 is truncated or damaged; skipped").arg(name));
            if (!moveTo(path, kDamaged))
                QFile::remove(path);
            continue;
        }
        const QString what = report->has_signal ? QStringLiteral("signal %1").arg(report->signal)
                                                : QStringLiteral("uncaught exception");
        mirrel__crash_report__free_unpacked(report, nullptr);
        if (moveTo(path, kSent))
            log(lcCrash(), QStringLiteral("Crash report %1 sent (%2)").arg(name, what));
        else
            log(lcCrash(), QStringLiteral("Crash report %1 cannot be moved to the sent reports").arg(name));
    }
    keepNewest(kSent, kKeptReports);
    keepNewest(kDamaged, kKeptReports);
}

} // namespace platform
