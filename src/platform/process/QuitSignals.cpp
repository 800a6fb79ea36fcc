/*
 * Turns SIGTERM, SIGINT and SIGHUP into an orderly quit through a socket pair. The handler writes
 * one byte to one end, and a QSocketNotifier on the other end wakes the event loop, which drains
 * the bytes, closes all windows and quits. quitOnSignals needs qApp to exist, because the notifier
 * and its connection hang on it.
 */
#include "platform/process/QuitSignals.h"

#include "platform/system/Log.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// Both ends stay -1 unless socketpair succeeds; the handlers are installed only after that.
int quitSignalSockets[2] = {-1, -1};

extern "C" void onQuitSignal(int)
{
    // errno is saved and restored because the handler may interrupt code between a failed call and
    // its check of errno.
    const int savedErrno = errno;
    const char byte = 1;
    // The sockets are non-blocking: if the buffer is full the write fails instead of stalling the
    // handler, and the bytes already queued still wake the loop.
    [[maybe_unused]] const ssize_t written = ::write(quitSignalSockets[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void quitOnSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, quitSignalSockets) != 0) {
        log(lcApp(), QStringLiteral("Signals cannot end the game cleanly: %1").arg(qt_error_string(errno)));
        return;
    }
    auto* notifier = new QSocketNotifier(quitSignalSockets[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[16];
        // Draining every byte stops the notifier from firing again for signals already counted.
        while (::read(quitSignalSockets[0], bytes, sizeof bytes) > 0) { }
        log(lcApp(), QStringLiteral("Asked to stop by a signal: quitting"));
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // One ignored when the game started (nohup, a background job) stays ignored.
        struct sigaction previous { };
        // A signal that was ignored at startup is skipped and stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace platform
