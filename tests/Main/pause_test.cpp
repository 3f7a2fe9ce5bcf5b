// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <ctime>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// The processor time this thread, the window's, has spent; a wait that blocks adds none.
std::chrono::microseconds processorTime()
{
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
}

enum class Wait { Pause, MoveInTheWindow };
} // namespace

// Lets QTest carry the enum in a data column; the macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Wait)

class PauseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lastsStrictlyLongerThanItsTime_data();
    void lastsStrictlyLongerThanItsTime();
    void aPauseBeyondTheClocksRangeIsHeldAsLongAsItCanMeasure();
    void processesMessagesAtLeastOnce();
    void endsWithNoOutsideEvent();
    void waitsWithoutUsingTheProcessor_data();
    void waitsWithoutUsingTheProcessor();
    void holdsEachMoveForTheBoundedMoveTime_data();
    void holdsEachMoveForTheBoundedMoveTime();
};

void PauseTest::lastsStrictlyLongerThanItsTime_data()
{
    using WakeUp = FakeClock::WakeUp;
    QTest::addColumn<uint>("start");
    QTest::addColumn<WakeUp>("wakeUp");

    QTest::newRow("on time") << 1000u << WakeUp::OnTime;
    QTest::newRow("timer fires early") << 1000u << WakeUp::EarlyByFivePercent;
    QTest::newRow("timer fires late") << 1000u << WakeUp::LateBySeven;
    QTest::newRow("timer fires as the time is up") << 1000u << WakeUp::OneTickEarly;
    QTest::newRow("an event every 7 ticks") << 1000u << WakeUp::EventEverySeven;
    // The clock passes zero 301 ticks into the pause, so the time passed must come from an
    // unsigned difference and not from comparing the clock with an end time.
    QTest::newRow("clock wraps") << UINT32_MAX - 300 << WakeUp::EventEverySeven;
    QTest::newRow("clock wraps at once") << UINT32_MAX << WakeUp::EarlyByFivePercent;
    // After 1,000,000 ticks the clock stands at UINT32_MAX, and the one tick more that makes the
    // pause strictly longer takes it to 0.
    QTest::newRow("clock wraps on the last wait") << UINT32_MAX - 1'000'000 << WakeUp::OnTime;
}

void PauseTest::lastsStrictlyLongerThanItsTime()
{
    QFETCH(uint, start);
    QFETCH(FakeClock::WakeUp, wakeUp);
    TForm1 form;
    FakeClock &clock = installFakeClock(form, start, wakeUp);

    form.pause(1000);

    // Unsigned subtraction stays right across the wrap: from UINT32_MAX - 300 to 999,700 it gives
    // 1,000,001.
    const std::uint32_t passed = clock.now - start;
    constexpr std::uint32_t tick = TickClock::TicksPerMillisecond;
    QVERIFY2(passed > 1000 * tick, qPrintable(QString::number(passed)));
    // One tick is needed to be strictly longer, and up to seven more may come from a wake-up that
    // is late or falls on a seven-tick step.
    QVERIFY2(passed <= 1000 * tick + 1 + 7, qPrintable(QString::number(passed)));
}

void PauseTest::aPauseBeyondTheClocksRangeIsHeldAsLongAsItCanMeasure()
{
    TForm1 form;
    FakeClock &clock = installFakeClock(form);

    // That is 5,000,000,000 ticks; cut to 32 bits it would become 705,032,704, a pause of under 12
    // minutes.
    form.pause(5'000'000); // 83 minutes, more than the microsecond tick's 71.6 before it wraps

    QVERIFY(clock.now > INT32_MAX - TickClock::TicksPerMillisecond);
    // The cast comes before the addition because INT32_MAX + 1 would overflow a signed int. The
    // longest pause thus ends at most one tick past INT32_MAX, about 35.8 minutes.
    QVERIFY(clock.now <= static_cast<std::uint32_t>(INT32_MAX) + 1);
}

void PauseTest::processesMessagesAtLeastOnce()
{
    TForm1 form;
    FakeClock &clock = installFakeClock(form);
    bool processed = false;
    // The zero timer fires only when the pause processes events, and it then moves the clock past
    // the whole 1000 ms.
    QTimer::singleShot(0, &form, [&] {
        processed = true;
        clock.now += 5000 * TickClock::TicksPerMillisecond; // over before the pause looks
    });

    form.pause(1000);

    QVERIFY(processed);
    // No wait at all shows that events are handled, and the clock read again, before the pause
    // would block.
    QCOMPARE(clock.waits, 0);
}

void PauseTest::endsWithNoOutsideEvent()
{
    // This form keeps its real clock and the test posts no event, so the pause has to wake itself
    // or the test would hang.
    TForm1 form;
    QElapsedTimer timer;
    timer.start();
    form.pause(30);
    QVERIFY(timer.elapsed() >= 30);
}

void PauseTest::waitsWithoutUsingTheProcessor_data()
{
    QTest::addColumn<Wait>("wait");
    QTest::newRow("a pause of 1000 ms") << Wait::Pause;
    // The test sets no move time, so this row relies on the one the form starts with.
    QTest::newRow("a move held at move time 1000") << Wait::MoveInTheWindow;
}

// A second's wait blocks until its time is up: a wait that kept processing events instead
// would spend most of that second on the processor, even on a busy machine.
void PauseTest::waitsWithoutUsingTheProcessor()
{
    QFETCH(Wait, wait);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    // The abort limits the search to one move, which is still held for its full time. In the row
    // that only pauses no search starts, so the click never comes.
    fixture.clickDuringMove(1, form.AbbruchBtn);
    // Handles events still queued from setting up the window, so that their work isn't counted as
    // the wait's.
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    const std::chrono::microseconds before = processorTime();
    if (wait == Wait::Pause)
        form.pause(1000);
    else
        QCOMPARE(fixture.pressStart(), 1);
    const std::chrono::microseconds processorUsed = processorTime() - before;

    QVERIFY(timer.elapsed() >= 1000);
    // A tenth of the second leaves room for making and painting the move, yet is far below what a
    // busy loop would use.
    QVERIFY2(processorUsed < 100ms,
             qPrintable(u"%1 ms of processor time in %2 ms"_s.arg(processorUsed.count() / 1000)
                            .arg(timer.elapsed())));
}

void PauseTest::holdsEachMoveForTheBoundedMoveTime_data()
{
    // The move time is given as text so that rows can hold numbers beyond int and input that is no
    // number.
    QTest::addColumn<QString>("moveTimeText");
    QTest::addColumn<std::uint32_t>("held");

    // Held one tick, a microsecond, longer than the move time.
    QTest::newRow("1000") << u"1000"_s << 1'000'001u;
    QTest::newRow("20") << u"20"_s << 20'001u;
    QTest::newRow("5000 is held 1000") << u"5000"_s << 1'000'001u;
    // One more than the largest int: it must count as too long and be held 1000, not fail to
    // convert and give no pause as "x" does.
    QTest::newRow("2147483648 is held 1000") << u"2147483648"_s << 1'000'001u;
    QTest::newRow("twenty nines are held 1000") << u"99999999999999999999"_s << 1'000'001u;
    QTest::newRow("10,000 nines are held 1000") << QString(10'000, u'9') << 1'000'001u;
    // One less than the smallest int; wrapped round it would be 2147483647 and be held 1000
    // instead of not at all.
    QTest::newRow("-2147483649, no pause") << u"-2147483649"_s << 0u;
    QTest::newRow("0, no pause") << u"0"_s << 0u;
    QTest::newRow("-20, no pause") << u"-20"_s << 0u;
    QTest::newRow("no number, no pause") << u"x"_s << 0u;
}

void PauseTest::holdsEachMoveForTheBoundedMoveTime()
{
    QFETCH(QString, moveTimeText);
    QFETCH(std::uint32_t, held);
    FormFixture fixture;
    TForm1 &form = fixture.form();
    FakeClock &clock = fixture.useFakeClock();
    form.SpinEdit1->setText(moveTimeText);
    // Stopping in move 1 leaves exactly one hold on the fake clock, so its reading can be compared
    // with a single move's time.
    fixture.clickDuringMove(1, form.AbbruchBtn);

    QCOMPARE(fixture.pressStart(), 1);
    QCOMPARE(clock.now, held);
    // The bound applies to the time used, while the field keeps what was typed.
    QCOMPARE(form.SpinEdit1->text(), moveTimeText);
}

QTEST_MAIN(PauseTest)
#include "pause_test.moc"
