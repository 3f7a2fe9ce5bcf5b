// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

// Ten times what the slowest test function takes in the sanitizer build on two busy cores.
inline constexpr std::chrono::milliseconds DefaultTestFunctionBudget = std::chrono::seconds(30);

// Every test that links the watchdog ends by itself, or fails within seconds saying what hung:
// each test function, and each of its data rows, has a budget of time (QtTest's own watchdog then
// names it and aborts), and once the tests are done the process has the same budget to end.
// QTEST_FUNCTION_TIMEOUT, in milliseconds, sets the budget from outside.

// Gives every test function from now on at least this long, for a test whose work grows with
// what it is asked to do.
void allowPerTestFunction(std::chrono::milliseconds budget);
