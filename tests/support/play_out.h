#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kt540::test {

// Lets the event loop play a run on until `going` says it is over: the run goes on from the
// loop, a round at a time. The limit is for a machine that hangs, never for a person: no test
// leaves a person to answer. Records a failure when the limit is reached.
inline bool playOut(const std::function<bool()> &going, int limitMs = 60000)
{
    const QDeadlineTimer limit(limitMs);
    QTimer tick; // wakes the wait below, so `going` is asked again
    tick.start(10);
    while (going()) {
        if (limit.hasExpired()) {
            QTest::qFail("the run did not end", __FILE__, __LINE__);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace kt540::test
