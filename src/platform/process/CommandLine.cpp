#include "platform/process/CommandLine.h"

#include <QCommandLineParser>

namespace platform {

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption idiom(QStringLiteral("idiom"),
        QStringLiteral("Lay the game out for a phone or a tablet (default tablet)."), QStringLiteral("phone|tablet"));
    const QCommandLineOption push(QStringLiteral("push"),
        QStringLiteral("Hand a push payload (JSON) to the running game, or start it with one."),
        QStringLiteral("FILE"));
    const QCommandLineOption reminder(QStringLiteral("reminder"), QStringLiteral("Start as if from a reminder."));
    parser.addOptions({idiom, push, reminder});

    CommandLine c;
    c.helpText = parser.helpText();
    if (!parser.parse(arguments)) {
        c.error = parser.errorText();
        return c;
    }
    if (!parser.positionalArguments().isEmpty()) {
        c.error = QStringLiteral("unknown argument: %1").arg(parser.positionalArguments().constFirst());
        return c;
    }
    for (const QString& value : parser.values(idiom)) {
        if (value != QLatin1String("phone") && value != QLatin1String("tablet")) {
            c.error = QStringLiteral("--idiom takes phone or tablet");
            return c;
        }
    }
    c.phone = parser.value(idiom) == QLatin1String("phone");
    c.pushFile = parser.value(push);
    c.fromReminder = parser.isSet(reminder);
    // --help-all comes with the help option; the game has no other options to list.
    c.help = parser.isSet(help) || parser.isSet(QStringLiteral("help-all"));
    c.version = parser.isSet(version);
    return c;
}

} // namespace platform
