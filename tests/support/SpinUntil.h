#pragma once
// Waiting in a test for something the event loop brings about.
#include <QCoreApplication>
#include <QDeadlineTimer>

// Runs the event loop until `done` holds, and answers whether it does. The bound
// only ends a test whose awaited event never comes, so it lies far beyond what a
// loaded machine needs; a passing test waits no longer than the event takes.
template <typename F>
bool spinUntil(F done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
