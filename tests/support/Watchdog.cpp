// SPDX-License-Identifier: MIT
#include "Watchdog.h"

#include <QByteArray>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// QtTest reads it at the start of every test function.
constexpr char BudgetVariable[] = "QTEST_FUNCTION_TIMEOUT";

std::chrono::milliseconds budget()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue(BudgetVariable, &ok);
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : DefaultTestFunctionBudget;
}

void setBudget(std::chrono::milliseconds ms)
{
    qputenv(BudgetVariable, QByteArray::number(static_cast<qint64>(ms.count())));
}

// The budget given from outside, or the default; the way out gets it even when a test raised the
// one for its functions.
std::chrono::milliseconds budgetForTheWayOut = DefaultTestFunctionBudget;

// Written before the alarm is set; the signal handler only reads it.
char hangMessage[512];

extern "C" void reportHangOnTheWayOut(int)
{
    const ssize_t written = write(STDERR_FILENO, hangMessage, std::strlen(hangMessage));
    static_cast<void>(written);
    // Straight to the end: no crash handler that could hang in turn.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// Runs as the application object goes: the tests have printed their results, and what is left is
// tearing down the windowing system, the static objects and the sanitizers' leak check.
void watchTheWayOut()
{
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(budgetForTheWayOut).count();
    std::snprintf(hangMessage, sizeof hangMessage,
                  "HANG: %s has finished its tests, but did not end within %lld s after them\n",
                  qPrintable(QCoreApplication::applicationName()), static_cast<long long>(seconds));
    std::signal(SIGALRM, reportHangOnTheWayOut);
    alarm(static_cast<unsigned>(seconds));
}

void watchEveryTestFunction()
{
    budgetForTheWayOut = budget();
    setBudget(budgetForTheWayOut);
    qAddPostRoutine(watchTheWayOut);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchEveryTestFunction)

void allowPerTestFunction(std::chrono::milliseconds wanted)
{
    if (wanted > budget())
        setBudget(wanted);
}
