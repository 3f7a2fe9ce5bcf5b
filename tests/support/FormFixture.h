// SPDX-License-Identifier: MIT
#pragma once

#include "Main.h"
#include "common/TickClock.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

Q_DECLARE_METATYPE(TStellung)

// A position from its rows, column 1 first; missing columns hold no queen.
TStellung positionFromRows(std::initializer_list<int> zeilen);
// The rows of a position as digits, "15863724"; empty columns at the end are left out.
QString rowsOf(const TStellung &stellung);
// Whether queens in two different columns attack each other: on one row or one diagonal.
bool attacks(int spalte1, int zeile1, int spalte2, int zeile2);
// All 92 solutions as rows, in lexicographic order, found by plain recursion without the window.
QStringList allSolutions();

// Makes DejaVu Sans, which scripts/setup.sh installs, the application's font, so that tests of
// text sizes and pictures measure the font they were written for; false if it is missing.
bool useDejaVuSans();

// The window, shown, as a user first sees it; the only TForm1 while it lives.
class FormFixture
{
public:
    // What the fixture waits for once the window is shown.
    enum class Activation {
        Awaited,    // the window is active, as under a window manager
        NotAwaited, // only exposed, as on a bare X server or Wayland, where no activation may come
        HeldBack,   // exposed, and an activation never reaches the window
    };

    explicit FormFixture(Activation activation = Activation::Awaited);
    ~FormFixture();
    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;

    TForm1 &form() { return *window; }
    void setMoveTime(int ms);

    // Presses Start and returns the moves made until the search stopped.
    int pressStart();
    // The same with the mouse, which also works before the window is first activated.
    int clickStart();

    // Runs an action once, from inside the search's message processing, during the given move
    // of the next search that reaches it.
    void duringMove(int move, std::function<void()> action);
    void clickDuringMove(int move, QAbstractButton *button);

private:
    std::unique_ptr<QObject> activationFilter;
    std::unique_ptr<TForm1> window;
};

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
