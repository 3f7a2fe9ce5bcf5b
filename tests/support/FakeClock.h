// SPDX-License-Identifier: MIT
#pragma once

#include "common/TickClock.h"

#include <QMetaType>

#include <cstdint>

class TForm1;

// A clock that moves only when the pause waits, and then as the chosen wake-up says; a test may
// also set it.
class FakeClock : public TickClock
{
public:
    enum class WakeUp {
        OnTime,             // after the full time asked for
        EarlyByFivePercent, // as a coarse timer may
        LateBySeven,        // as a busy machine may
        OneTickEarly,       // at the very tick the time is up, one before the tick asked for
        EventEverySeven,    // an event arrives every 7 ms, before the time is up
        Never,              // time stands still, so only something else ends a pause; a wait
                            // lasts until the next event
    };

    explicit FakeClock(std::uint32_t start, WakeUp wakeUp = WakeUp::OnTime);

    std::uint32_t ticks() override { return now; }
    void waitUntil(std::uint32_t tick) override;

    std::uint32_t now;
    int waits = 0;

private:
    WakeUp wakeUp;
};
Q_DECLARE_METATYPE(FakeClock::WakeUp)

// Gives the window a fake clock and returns it; the window owns it, so it lives as long as the
// window.
FakeClock &installFakeClock(TForm1 &form, std::uint32_t start = 0,
                            FakeClock::WakeUp wakeUp = FakeClock::WakeUp::OnTime);
