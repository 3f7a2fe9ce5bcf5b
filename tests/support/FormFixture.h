// SPDX-License-Identifier: MIT
#pragma once

#include "FakeClock.h"
#include "Main.h"

#include <cstdint>
#include <functional>
#include <memory>

// Set by a test that chose the user's data folder (XDG_DATA_HOME) itself; otherwise the
// fixture gives the test program an empty one of its own.
constexpr char OwnUserDataVariable[] = "ACHTDAMEN_TEST_OWN_USER_DATA";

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
    // Gives the window a fake clock; see installFakeClock.
    FakeClock &useFakeClock(std::uint32_t start = 0,
                            FakeClock::WakeUp wakeUp = FakeClock::WakeUp::OnTime);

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
