#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace platform {

// Names to callbacks, in place of the phone's notification center: an observer
// registers for a name and is called, on the thread that posts, each time the
// name is posted. Observers are told apart by the token that addObserver answers.
class NotificationCenter {
public:
    using Callback = std::function<void()>;

    static NotificationCenter& defaultCenter();

    // Answers a token for removeObserver (never 0).
    int addObserver(const QString& name, Callback callback);
    void removeObserver(int token);
    void postNotificationName(const QString& name);

    int observerCount(const QString& name) const;

private:
    struct Entry {
        int token;
        Callback callback;
    };
    QHash<QString, QList<Entry>> m_observers;
    int m_nextToken = 1;
};

} // namespace platform
