// SPDX-License-Identifier: MIT
#include "FakeClock.h"

#include "Main.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

FakeClock::FakeClock(std::uint32_t start, WakeUp wakeUp) : now(start), wakeUp(wakeUp) {}

void FakeClock::waitUntil(std::uint32_t tick)
{
    ++waits;
    // Unsigned subtraction stays right across the wrap: from now 0xFFFFFFFB to tick 5 it gives 10.
    const std::uint32_t left = tick - now;
    switch (wakeUp) {
    case WakeUp::OnTime:
        now += left;
        break;
    case WakeUp::EarlyByFivePercent:
        // 100 left moves 95; below 20 the division gives 0, so the whole rest passes.
        now += left - left / 20;
        break;
    case WakeUp::LateBySeven:
        now += left + 7;
        break;
    case WakeUp::OneTickEarly:
        // With 1 left, stopping a tick early would not move time at all.
        now += left > 1 ? left - 1 : left;
        break;
    case WakeUp::EventEverySeven:
        now += std::min(left, 7u);
        break;
    case WakeUp::Never:
        // Blocks until an event comes, leaving `now` alone.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    QCoreApplication::processEvents();
}

FakeClock &installFakeClock(TForm1 &form, std::uint32_t start, FakeClock::WakeUp wakeUp)
{
    auto clock = std::make_unique<FakeClock>(start, wakeUp);
    // Taken before the move empties `clock`; the object itself stays put.
    FakeClock &installed = *clock;
    form.setTickClock(std::move(clock));
    return installed;
}
