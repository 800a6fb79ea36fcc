#include "platform/system/Log.h"

#include <QCoreApplication>
#include <QMutex>
#include <cstdio>

namespace platform {

Q_LOGGING_CATEGORY(lcApp, "mirrel.app")
Q_LOGGING_CATEGORY(lcConfig, "mirrel.config")
Q_LOGGING_CATEGORY(lcSettings, "mirrel.settings")
Q_LOGGING_CATEGORY(lcStore, "mirrel.store")
Q_LOGGING_CATEGORY(lcPush, "mirrel.push")
Q_LOGGING_CATEGORY(lcReminders, "mirrel.reminders")
Q_LOGGING_CATEGORY(lcAnalytics, "mirrel.analytics")
Q_LOGGING_CATEGORY(lcAds, "mirrel.ads")
Q_LOGGING_CATEGORY(lcAudio, "mirrel.audio")
Q_LOGGING_CATEGORY(lcCrash, "mirrel.crash")
Q_LOGGING_CATEGORY(lcGameCenter, "mirrel.gamecenter")
Q_LOGGING_CATEGORY(lcSocial, "mirrel.social")
Q_LOGGING_CATEGORY(lcRating, "mirrel.rating")

namespace {

QMutex sinkMutex;
std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> s;
    return s;
}

constexpr char kAreaPrefix[] = "mirrel.";

QtMessageHandler qtHandler = nullptr;

// Lines of the game's own areas take the game's short form; every other message
// goes on to the handler that was there before.
void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const char* category = context.category;
    if (!category || qstrncmp(category, kAreaPrefix, sizeof kAreaPrefix - 1) != 0) {
        if (qtHandler)
            qtHandler(type, context, message);
        return;
    }
    QMutexLocker lock(&sinkMutex);
    if (sink()) {
        sink()(message);
        return;
    }
    // "mirrel.store" prints as "[store]".
    std::fprintf(stderr, "%s [%s]: %s\n", QCoreApplication::applicationName().toUtf8().constData(),
        category + sizeof kAreaPrefix - 1, message.toUtf8().constData());
}

// Set before main() runs, so even the first line of a run has the game's form.
void installHandler()
{
    qtHandler = qInstallMessageHandler(handleMessage);
}
Q_CONSTRUCTOR_FUNCTION(installHandler)

} // namespace

void log(const QLoggingCategory& area, const QString& line)
{
    if (area.isInfoEnabled())
        QMessageLogger().info(area, "%s", qUtf8Printable(line));
}

void setLogSink(std::function<void(const QString&)> s)
{
    QMutexLocker lock(&sinkMutex);
    sink() = std::move(s);
}

} // namespace platform
