#pragma once
#include <QString>

namespace platform {

// The crash reporter's local stand-in. Once started it writes one report (packed
// with protobuf-c) when the game dies of a fatal signal or an uncaught exception;
// the next launch hands pending reports on (moves them to crashes/sent) and sets
// damaged ones aside (crashes/damaged). Nothing leaves the machine.
class CrashReporter {
public:
    CrashReporter() = delete;

    // Prepares the report file and buffers, installs the handlers, then hands on
    // what earlier runs left. The key is checked for shape only and kept nowhere.
    static void startWithAPIKey(const QString& apiKey);

    static QString pendingFolder();
    static QString sentFolder();
    static QString damagedFolder();

    // Picks the path and fills the buffers that the handlers use, so they need no
    // allocation when the game is dying.
    static void prepare();
    // What the handlers do: write the report for a signal (0 for an exception, with
    // its text). Async-signal-safe once prepared; writes at most one report per run.
    static void writeReport(int signal, const char* exceptionText);
    // Hands on the reports of earlier runs. Of those handed on, and of those set
    // aside, the newest kKeptReports stay.
    static void sendPendingReports();
    static constexpr int kKeptReports = 40;

    // The file header: magic and little-endian length of the packed report.
    static constexpr char kMagic[4] = {'M', 'C', 'R', '1'};
    static constexpr int kHeaderBytes = 8;
    // The largest packed report the game writes (the frames are left out past it),
    // and so the largest it hands on.
    static constexpr int kMaxPackedBytes = 16 * 1024;
};

} // namespace platform
