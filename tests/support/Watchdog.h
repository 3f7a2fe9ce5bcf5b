// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

// Ten times what the slowest test function takes in the sanitizer build on two busy cores.
inline constexpr std::chrono::milliseconds DefaultTestFunctionBudget = std::chrono::seconds(30);

// Every test that links the watchdog ends by itself, or fails within seconds saying what hung:
// each test function has a budget of time (QtTest's own watchdog then names it and aborts), and
// once the tests are done the process has the same budget to end. The budget is meant for one data
// row, but Qt 6.4's watchdog keeps a row's deadline for the next row whenever its thread misses
// the moment between the two, as it does on a busy machine: give a function whose rows together
// take long a budget for all of them. QTEST_FUNCTION_TIMEOUT, in milliseconds, sets the budget
// from outside.

// Gives every test function from now on at least this long, for a test whose work grows with
// what it is asked to do.
void allowPerTestFunction(std::chrono::milliseconds budget);
