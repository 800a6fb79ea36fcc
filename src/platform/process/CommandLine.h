#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// What the command line asks for. An option given twice takes its last value,
// whether written `--idiom phone` or `--idiom=phone`.
struct CommandLine {
    bool phone = false;
    QString pushFile;          // --push FILE
    bool fromReminder = false; // --reminder
    bool help = false;
    bool version = false;
    QString error;
    QString helpText; // the options and what they do, for --help and for mistakes
};
CommandLine parseCommandLine(const QStringList& arguments);

} // namespace platform
