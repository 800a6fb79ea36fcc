/*
 * Builds both the --help text and the parser from one table, commandLineOptions. The Option enum
 * indexes that table and the parallel list of QCommandLineOption built from it, so the enum's
 * order must match the table's. parseCommandLine fills a CommandLine, always with helpText set. It
 * stops at the first problem and records it in error, leaving the other fields at their defaults.
 */
#include "platform/process/CommandLine.h"

#include <QCommandLineParser>

#include <algorithm>

namespace platform {
namespace {

// The options, in the order --help lists them. Help and version are plain options
// here rather than QCommandLineParser's own, whose help text says
// "<executable_name>" before the application exists and the full path after it.
enum Option { Help, HelpAll, Version, Idiom, Push, Reminder };

// A one-letter name takes one dash and a longer one two: "h" becomes "-h", "help" becomes
// "--help".
QString spelled(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// "-h, --help" or "--idiom <phone|tablet>".
QString optionWords(const OptionHelp& option)
{
    // For example, {"h", "help"} becomes "-h, --help", and "idiom" with value "phone|tablet"
    // becomes "--idiom <phone|tablet>".
    QStringList names;
    for (const QString& name : option.names)
        names.append(spelled(name));
    QString words = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty())
        words += QStringLiteral(" <%1>").arg(option.valueName);
    return words;
}

} // namespace

const std::vector<OptionHelp>& commandLineOptions()
{
    // The entries must stay in Option enum order, because parseCommandLine reads options[Idiom],
    // options[Push] and so on by position.
    static const std::vector<OptionHelp> options{
        {{QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("Print these options and exit.")},
        {{QStringLiteral("help-all")}, {}, QStringLiteral("Print these options and exit, as --help does.")},
        {{QStringLiteral("v"), QStringLiteral("version")}, {}, QStringLiteral("Print the version and exit.")},
        {{QStringLiteral("idiom")}, QStringLiteral("phone|tablet"),
            QStringLiteral("Lay the game out for a phone or a tablet (default tablet).")},
        {{QStringLiteral("push")}, QStringLiteral("FILE"),
            QStringLiteral("Hand a push payload (JSON) to the running game, or start it with one.")},
        {{QStringLiteral("reminder")}, {}, QStringLiteral("Start as if from a reminder.")},
    };
    return options;
}

QString programName()
{
    return QStringLiteral("mirrel");
}

QString programSummary()
{
    return QStringLiteral("Pick-up sticks on a wooden table: take the 71 sticks one at a time against a "
                          "120-second clock.");
}

QString commandLineHelp()
{
    QString text = QStringLiteral("Usage: %1 [options]\n%2\n\nOptions:\n").arg(programName(), programSummary());
    // The widest entry sets the column: "--idiom <phone|tablet>" is 22 characters, so "-h, --help"
    // (10) is padded to 22.
    int width = 0;
    for (const OptionHelp& option : commandLineOptions())
        width = std::max(width, static_cast<int>(optionWords(option).size()));
    for (const OptionHelp& option : commandLineOptions())
        text += QStringLiteral("  %1  %2\n").arg(optionWords(option), -width).arg(option.description);
    return text;
}

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    const std::vector<OptionHelp>& help = commandLineOptions();
    QList<QCommandLineOption> options;
    for (const OptionHelp& option : help) {
        options.append(option.valueName.isEmpty()
                ? QCommandLineOption(option.names, option.description)
                : QCommandLineOption(option.names, option.description, option.valueName));
    }
    parser.addOptions(options);

    CommandLine c;
    // The help text is set before any early return, so mistakes can print it.
    c.helpText = commandLineHelp();
    // Unknown options and missing values fail here, with the parser's own message.
    if (!parser.parse(arguments)) {
        c.error = parser.errorText();
        return c;
    }
    // Positional arguments are refused; only the first one is named.
    if (!parser.positionalArguments().isEmpty()) {
        c.error = QStringLiteral("unknown argument: %1").arg(parser.positionalArguments().constFirst());
        return c;
    }
    // Every --idiom given is checked, not just the last, so "--idiom x --idiom phone" still fails.
    for (const QString& value : parser.values(options[Idiom])) {
        if (value != QLatin1String("phone") && value != QLatin1String("tablet")) {
            c.error = QStringLiteral("--idiom takes phone or tablet");
            return c;
        }
    }
    // The last value wins; with no --idiom the value is empty, which means tablet.
    c.phone = parser.value(options[Idiom]) == QLatin1String("phone");
    c.pushFile = parser.value(options[Push]);
    c.fromReminder = parser.isSet(options[Reminder]);
    // --help-all does exactly what --help does.
    c.help = parser.isSet(options[Help]) || parser.isSet(options[HelpAll]);
    c.version = parser.isSet(options[Version]);
    return c;
}

} // namespace platform
