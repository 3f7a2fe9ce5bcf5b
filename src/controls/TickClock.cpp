/*
 * Counts steady-clock milliseconds and waits for Qt events with a time limit.
 */
#include "TickClock.h"

#include <QCoreApplication>

#include <chrono>

TickClock::TickClock()
{
    wakeUp.setSingleShot(true);
    wakeUp.setTimerType(Qt::PreciseTimer);
}

std::uint32_t TickClock::ticks()
{
    using namespace std::chrono;
    const auto sinceBoot = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
    // The cast keeps the low 32 bits, so the count wraps to 0 about every 49.7 days.
    return static_cast<std::uint32_t>(sinceBoot.count());
}

void TickClock::waitForEvent(std::uint32_t ms)
{
    // The timeout is itself an event, so it ends a wait that nothing else would.
    wakeUp.start(std::chrono::milliseconds(ms));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wakeUp.stop();
}
