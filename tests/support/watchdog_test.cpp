// SPDX-License-Identifier: MIT
#include "Watchdog.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A probe still running then has not been stopped.
constexpr std::chrono::milliseconds ProbeRunsAtMost = 3 * DefaultTestFunctionBudget;

// A hanging test fails by itself, naming what hung, and a test that does not hang is left alone.
class WatchdogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsAHangSayingWhatHung_data();
    void endsAHangSayingWhatHung();
};

void WatchdogTest::endsAHangSayingWhatHung_data()
{
    // Time to see a probe stopped, or not stopped, by the default budget.
    allowPerTestFunction(ProbeRunsAtMost + 30s);
    QTest::addColumn<QString>("hangs");
    QTest::addColumn<QString>("budgetMs");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("says");

    // The budget every test has, unless told otherwise; a shorter one shows it at work.
    QTest::newRow("the default budget") << u"budget"_s << QString() << false
                                        << u"budget %1 ms"_s.arg(DefaultTestFunctionBudget.count());
    QTest::newRow("in a test function")
        << u"function"_s << u"2000"_s << true
        << u"WatchdogProbe::neverReturns() Test function timed out"_s;
    QTest::newRow("on the way out")
        << u"exit"_s << u"2000"_s << true << u"HANG: watchdog_probe has finished its tests"_s;
    QTest::newRow("nowhere") << u"none"_s << QString() << false << u"Totals: 4 passed, 0 failed"_s;
}

void WatchdogTest::endsAHangSayingWhatHung()
{
    QFETCH(QString, hangs);
    QFETCH(QString, budgetMs);
    QFETCH(bool, fails);
    QFETCH(QString, says);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"WATCHDOG_PROBE"_s, hangs);
    environment.remove(u"QTEST_FUNCTION_TIMEOUT"_s);
    if (!budgetMs.isEmpty())
        environment.insert(u"QTEST_FUNCTION_TIMEOUT"_s, budgetMs);
    // QtTest's stack trace through gdb takes seconds and tells nothing here.
    environment.insert(u"QTEST_DISABLE_STACK_DUMP"_s, u"1"_s);

    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationDirPath() + u"/watchdog_probe"_s);
    QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
    if (!probe.waitForFinished(static_cast<int>(ProbeRunsAtMost.count()))) {
        probe.kill();
        probe.waitForFinished();
        QFAIL(qPrintable(u"the probe has not been stopped; it said:\n"_s +
                         QString::fromLocal8Bit(probe.readAll())));
    }
    const QString output = QString::fromLocal8Bit(probe.readAll());
    const bool failed = probe.exitStatus() == QProcess::CrashExit || probe.exitCode() != 0;
    QVERIFY2(failed == fails, qPrintable(output));
    QVERIFY2(output.contains(says), qPrintable(output));
}

QTEST_MAIN(WatchdogTest)
#include "watchdog_test.moc"
