// SPDX-License-Identifier: MIT
#include "TickClock.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

using namespace std::chrono;

namespace {
microseconds sinceBoot(steady_clock::time_point time)
{
    return duration_cast<microseconds>(time.time_since_epoch());
}
} // namespace

TickClock::TickClock()
{
    wakeUp.setSingleShot(true);
    wakeUp.setTimerType(Qt::PreciseTimer);
}

std::uint32_t TickClock::ticks()
{
    return static_cast<std::uint32_t>(sinceBoot(steady_clock::now()).count());
}

void TickClock::waitUntil(std::uint32_t tick)
{
    const steady_clock::time_point now = steady_clock::now();
    const std::uint32_t ticksLeft = tick - static_cast<std::uint32_t>(sinceBoot(now).count());
    if (ticksLeft == 0 || ticksLeft > UINT32_MAX / 2) // reached, or in the past
        return;
    const nanoseconds left = sinceBoot(now) + microseconds(ticksLeft) - now.time_since_epoch();
    // Timers count whole milliseconds; the last fraction of one is slept, so that the pause
    // ends as the tick is reached rather than up to a millisecond later.
    if (left < 1ms) {
        std::this_thread::sleep_for(left);
        return;
    }
    wakeUp.start(duration_cast<milliseconds>(left));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wakeUp.stop();
}
