// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>

#include <cstdint>

// The pause's clock: microseconds since system start, 32 bits wide, so it wraps to 0 every
// 71.6 minutes; differences of two readings are taken modulo 2^32. Finer than the move time's
// milliseconds, so that a pause ends just after its time rather than at the next whole one.
class TickClock
{
public:
    static constexpr std::uint32_t TicksPerMillisecond = 1000;

    TickClock();
    virtual ~TickClock() = default;
    TickClock(const TickClock &) = delete;
    TickClock &operator=(const TickClock &) = delete;

    virtual std::uint32_t ticks();
    // Whether reading `a` comes before reading `b`: compared modulo 2^32, so a wrap between
    // them changes nothing while they are less than half the range apart.
    static bool isBefore(std::uint32_t a, std::uint32_t b)
    {
        return static_cast<std::int32_t>(a - b) < 0;
    }

    // Handles the next event that arrives, or returns once the tick count has reached `tick`.
    virtual void waitUntil(std::uint32_t tick);

private:
    // Only wakes the wait; a precise timer, because a coarse one may fire early and leave the
    // wait blocked with no event to end it.
    QTimer wakeUp;
};
