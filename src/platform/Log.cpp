/*
 * Defines the game's logging categories and sends each enabled line either to a sink installed by
 * tests or to stderr, tagged with the application name and the category's short name.
 */
#include "platform/Log.h"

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

void write(const QString& prefix, const QString& line)
{
    // The lock also spans the sink call, so setLogSink cannot swap the sink while a line is being
    // written.
    QMutexLocker lock(&sinkMutex);
    if (sink()) {
        sink()(line);
        return;
    }
    // Printed as "<application name> [store]: text" for the store category.
    std::fprintf(stderr, "%s: %s\n", prefix.toUtf8().constData(), line.toUtf8().constData());
}
} // namespace

void log(const QLoggingCategory& area, const QString& line)
{
    // Lines of a category whose info level is switched off are dropped before any formatting.
    if (!area.isInfoEnabled())
        return;
    // "mirrel.store" prints as "[store]".
    const QString name = QString::fromLatin1(area.categoryName()).section(QLatin1Char('.'), 1);
    write(QStringLiteral("%1 [%2]").arg(QCoreApplication::applicationName(), name), line);
}

void setLogSink(std::function<void(const QString&)> s)
{
    QMutexLocker lock(&sinkMutex);
    sink() = std::move(s);
}

} // namespace platform
