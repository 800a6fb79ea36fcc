#include "platform/system/ServiceCalls.h"

#include <QMutex>

namespace platform {
namespace {
// Enough for every call of a launch and a good while after; older calls drop off.
constexpr int kKeep = 512;
QMutex callsMutex;
QStringList& calls()
{
    static QStringList list;
    return list;
}
} // namespace

void recordServiceCall(const QString& call)
{
    QMutexLocker lock(&callsMutex);
    calls().append(call);
    if (calls().size() > kKeep)
        calls().removeFirst();
}

QStringList serviceCalls()
{
    QMutexLocker lock(&callsMutex);
    return calls();
}

void clearServiceCalls()
{
    QMutexLocker lock(&callsMutex);
    calls().clear();
}

} // namespace platform
