/*
 * Keeps one process-wide suspended flag that signals only on a real change, and ties timers and
 * animations to it. Each hold keeps its state in a shared block its lambdas capture, with the held
 * object as their context. A timer stops and later restarts for its time left, less the time away;
 * an animation pauses and resumes.
 */
#include "platform/ui/Suspension.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace platform {

Suspension& Suspension::shared()
{
    static Suspension suspension;
    return suspension;
}

void Suspension::setSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    emit suspendedChanged(suspended);
}

void holdWhileSuspended(QTimer* timer)
{
    if (!timer)
        return;
    struct Held {
        bool held = false;
        bool restoring = false;
        int interval = 0;
        qint64 remaining = 0;
        QElapsedTimer away;
    };
    auto held = std::make_shared<Held>();
    QObject::connect(&Suspension::shared(), &Suspension::suspendedChanged, timer, [timer, held](bool suspended) {
        if (suspended) {
            if (!timer->isActive())
                return;
            held->held = true;
            // During a restore the timer's interval is only the leftover, so a suspension then
            // keeps the interval saved before.
            held->interval = held->restoring ? held->interval : timer->interval();
            held->remaining = std::max(0, timer->remainingTime());
            held->away.start();
            timer->stop();
            return;
        }
        if (!held->held)
            return;
        held->held = false;
        held->restoring = true;
        // With 400 ms left, 1500 ms away gives 0, so one prompt timeout; 100 ms away gives 300.
        timer->start(int(std::max<qint64>(0, held->remaining - held->away.elapsed())));
    });
    QObject::connect(timer, &QTimer::timeout, timer, [timer, held] {
        // The first timeout after a restore puts back the saved interval that start() replaced
        // with the leftover.
        if (!held->restoring)
            return;
        held->restoring = false;
        if (timer->isActive())
            timer->setInterval(held->interval);
    });
}

void holdWhileSuspended(QAbstractAnimation* animation)
{
    if (!animation)
        return;
    auto held = std::make_shared<bool>(false);
    QObject::connect(
        &Suspension::shared(), &Suspension::suspendedChanged, animation, [animation, held](bool suspended) {
            if (suspended && animation->state() == QAbstractAnimation::Running) {
                *held = true;
                animation->pause();
            } else if (!suspended && *held) {
                *held = false;
                if (animation->state() == QAbstractAnimation::Paused)
                    animation->resume();
            }
        });
}

} // namespace platform
