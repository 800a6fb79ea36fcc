#include "platform/Log.h"

#include <QMutex>
#include <cstdio>

namespace platform {
namespace {
QMutex sinkMutex;
std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> s;
    return s;
}
} // namespace

void log(const QString& line)
{
    QMutexLocker lock(&sinkMutex);
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "Mirrel: %s\n", line.toUtf8().constData());
}

void setLogSink(std::function<void(const QString&)> s)
{
    QMutexLocker lock(&sinkMutex);
    sink() = std::move(s);
}

} // namespace platform
