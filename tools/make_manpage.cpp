// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the game's manual page (section 6) to stdout, in roff, from the same list
// of options that `mirrel --help` prints, so the two always agree.
//   make_manpage VERSION DATE > mirrel.6
#include "platform/process/CommandLine.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

// Plain text as roff prints it: a backslash and a hyphen written out, and no line
// starting with a control character.
QString roff(QString text)
{
    // Backslashes are escaped before hyphens, because the hyphen escape itself adds a backslash
    // that would otherwise be doubled into a printed one.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    // A leading dot or apostrophe would make roff read the line as a request; the zero-width \& in
    // front keeps it as text.
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

// Builds the tag line of one option entry: with names "h" and "help" and valueName "FILE" it
// yields \fB\-h\fR, \fB\-\-help\fR \fIFILE\fR, bold names and an italic value.
QString optionLine(const platform::OptionHelp& option)
{
    QStringList names;
    for (const QString& name : option.names)
        names.append(QStringLiteral("\\fB%1\\fR").arg(roff((name.size() == 1 ? "-" : "--") + name)));
    QString line = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty())
        line += QStringLiteral(" \\fI%1\\fR").arg(roff(option.valueName));
    return line;
}

void put(const QString& text)
{
    // Text is written as UTF-8 with a newline after each call, so every roff request starts its
    // own line.
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Exit status 2 matches the status the man page lists for a wrong option.
    if (argc != 3) {
        std::fputs("usage: make_manpage VERSION DATE\n", stderr);
        return 2;
    }
    const QString name = platform::programName();
    // Per the usage line, the first argument is the version and the second the date; the program
    // name is upper-cased in the title, as roff titles are.
    put(QStringLiteral(".TH %1 6 \"%2\" \"Mirrel %3\" \"Games\"")
            .arg(name.toUpper(), QString::fromUtf8(argv[2]), QString::fromUtf8(argv[1])));
    put(QStringLiteral(".SH NAME"));
    // Already written in roff escapes, so it is not passed through roff, which would escape the
    // backslashes again.
    put(QStringLiteral("%1 \\- pick\\-up sticks on a wooden table").arg(name));
    put(QStringLiteral(".SH SYNOPSIS"));
    put(QStringLiteral(".B %1").arg(name));
    put(QStringLiteral("[\\fIoptions\\fR]"));
    put(QStringLiteral(".SH DESCRIPTION"));
    put(roff(platform::programSummary()));
    put(QStringLiteral(".PP"));
    put(QStringLiteral("Only a stick that no other stick lies across may be taken; touching a stick that is "
                       "still held down costs seconds. Every board cleared brings more time and a fresh deal. "
                       "The best hundred results are kept in a records table on this computer."));
    put(QStringLiteral(".SH OPTIONS"));
    // Each option becomes .TP, its tag line, then its description as the indented body.
    for (const platform::OptionHelp& option : platform::commandLineOptions()) {
        put(QStringLiteral(".TP"));
        put(optionLine(option));
        put(roff(option.description));
    }
    put(QStringLiteral(".PP"));
    put(roff(QStringLiteral("An option given twice takes its last value, written either way "
                            "(--idiom phone or --idiom=phone).")));
    put(QStringLiteral(".SH EXIT STATUS"));
    put(QStringLiteral("0 when the game ends as its window closes or on SIGTERM, SIGINT or SIGHUP; "
                       "1 when its data folder cannot be used or a running game does not take a push; "
                       "2 after a wrong option or value."));
    put(QStringLiteral(".SH ENVIRONMENT"));
    put(QStringLiteral(".TP"));
    put(QStringLiteral(".B MIRREL_DATA_DIR"));
    put(QStringLiteral("The folder for the records, settings and the local services' files, in place of the "
                       "desktop's data folder for the game."));
    put(QStringLiteral(".TP"));
    put(QStringLiteral(".B QT_LOGGING_RULES"));
    put(roff(QStringLiteral("Switches areas of the log on stderr off, e.g. mirrel.push=false.")));
    put(QStringLiteral(".SH FILES"));
    put(QStringLiteral(".TP"));
    put(QStringLiteral(".I ~/.local/share/Mirrel/"));
    put(QStringLiteral("The desktop's data folder for the game, made for the player alone."));
    return 0;
}
