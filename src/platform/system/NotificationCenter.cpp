/*
 * One process-wide center keeps observers per name in the order they were added; tokens count up
 * from 1, so each one names a single entry.
 */
#include "platform/system/NotificationCenter.h"

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(const QString& name, Callback callback)
{
    const int token = m_nextToken++;
    m_observers[name].append(Entry{token, std::move(callback)});
    return token;
}

void NotificationCenter::removeObserver(int token)
{
    // Every name is scanned, since a token holds no name; an unknown token changes nothing.
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it)
        it->removeIf([token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::postNotificationName(const QString& name)
{
    // A copy: an observer may add or remove observers while it is called.
    const QList<Entry> entries = m_observers.value(name);
    for (const Entry& e : entries)
        if (e.callback)
            e.callback();
}

int NotificationCenter::observerCount(const QString& name) const
{
    // An unknown name reads as an empty list, so the count is 0.
    return int(m_observers.value(name).size());
}

} // namespace platform
