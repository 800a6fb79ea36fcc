#pragma once
#include <QString>
#include <QStringList>

#include <vector>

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

// One option as --help and the manual page both describe it: the two are made from
// this one list, so neither can name an option the other lacks.
struct OptionHelp {
    QStringList names;   // "h", "help": a one-letter name takes one dash, a longer one two
    QString valueName;   // empty when the option takes no value
    QString description; // one sentence
};
const std::vector<OptionHelp>& commandLineOptions();

// The program as it is typed, whatever path started it: --help and every mistake
// name it so.
QString programName();
// What the program is, in one line.
QString programSummary();
// "Usage: mirrel [options]", the summary and every option with its description.
QString commandLineHelp();

} // namespace platform
