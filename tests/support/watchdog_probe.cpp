// SPDX-License-Identifier: MIT
// A test that hangs where WATCHDOG_PROBE says: "function" in a test function that never returns,
// "exit" on the way out after its tests; anything else, nowhere. With "budget" it says the budget
// its test functions have. Run by watchdog_test.

#include <QEventLoop>
#include <QTest>

#include <unistd.h>

namespace {

QByteArray where()
{
    return qgetenv("WATCHDOG_PROBE");
}

// Destroyed after main has returned, as the static objects of a library are.
struct HangsOnTheWayOut
{
    ~HangsOnTheWayOut()
    {
        if (where() == "exit")
            for (;;)
                pause();
    }
} hangsOnTheWayOut;

} // namespace

class WatchdogProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returns()
    {
        if (where() == "budget")
            qInfo("budget %s ms", qgetenv("QTEST_FUNCTION_TIMEOUT").constData());
    }
    void neverReturns()
    {
        if (where() != "function")
            return;
        // Waits for events forever, as a pause would that ignored the close request.
        QEventLoop loop;
        loop.exec();
    }
};

QTEST_MAIN(WatchdogProbe)
#include "watchdog_probe.moc"
