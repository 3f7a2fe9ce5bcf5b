// SPDX-License-Identifier: MIT
// Times the window's search as a user drives it; bench/report.sh runs the scenarios and builds
// the table. Each scenario prints one line of key=value pairs and exits non-zero when the run
// did not do what it was meant to (so that a wrong figure is never reported as a fast one).
//
//   achtdamen_bench cycle              93 Starts at move time 0: the full round of solutions
//   achtdamen_bench first [SETTLE_MS]  one Start at move time 0, to the first solution; the
//                                      window waits SETTLE_MS first (a screen reader reads it)
//   achtdamen_bench cpu SECONDS        CPU time per wall second at move time 1000
//   achtdamen_bench movelength MOVES   time from one move to the next at move time 100
//   achtdamen_bench abort SAMPLES      wait of an abort click posted during a 1000 ms pause
//   achtdamen_bench startup PROBE      start PROBE, report its peak resident memory
#include "BenchSupport.h"
#include "Main.h"
#include "common/TickClock.h"
#include "controls/TApplication.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <semaphore>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// From the first Start to the first solution again: 92 solutions and the way back.
constexpr int CyclePresses = 93;
constexpr int CycleMoves = 16274;
constexpr const char *FirstSolution = "15863724";

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Spread
{
    double median = 0;
    double lowest = 0;
    double highest = 0;
};

Spread spreadOf(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t mid = samples.size() / 2;
    const double median =
        samples.size() % 2 == 1 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
    return {median, samples.front(), samples.back()};
}

int parseCount(const char *text, int fallback)
{
    if (text == nullptr)
        return fallback;
    int value = 0;
    const std::string_view digits(text);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value > 0 ? value
                                                                                     : fallback;
}

std::string rowsOf(const TStellung &stellung)
{
    std::string rows;
    for (int spalte = 1; spalte <= 8 && stellung[spalte] != 0; ++spalte)
        rows += static_cast<char>('0' + stellung[spalte]);
    return rows;
}

std::chrono::microseconds cpuTimeUsed()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto toMicro = [](const timeval &t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return toMicro(usage.ru_utime) + toMicro(usage.ru_stime);
}

// The real clock, noting each wait of the pause: how long it asked for and how late it woke.
class WaitRecorder : public TickClock
{
public:
    void waitUntil(std::uint32_t tick) override
    {
        const Clock::time_point from = Clock::now();
        const double ms = static_cast<double>(tick - ticks()) / TickClock::TicksPerMillisecond;
        TickClock::waitUntil(tick);
        const Clock::time_point to = Clock::now();
        asked.push_back(ms);
        late.push_back(msBetween(from, to) - ms);
    }

    std::vector<double> asked;
    std::vector<double> late;
};

// The window as a user first sees it: shown, exposed and, where the platform activates it,
// active. Without a window manager X may never activate it; Start initialises it then.
std::unique_ptr<TForm1> showWindow()
{
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("the window was not exposed");
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get(), 1000))
        std::fputs("note: the window was not activated\n", stderr);
    return form;
}

int cycle()
{
    const auto form = showWindow();
    PaintCounter grid(form->SG);
    PaintCounter lamp(form->Shape1);
    PaintCounter counter(form->ZugNrEdit);
    form->SpinEdit1->setValue(0);

    const CycleFigures run = timedCycle(CyclePresses, [&form] {
        form->StartBtn->click();
        return form->ZugNrEdit->number();
    });

    const std::string reached = rowsOf(Stellung);
    const int moves = run.moves;
    std::printf("moves=%d seconds=%.3f moves_per_s=%.0f grid_paints=%d lamp_paints=%d "
                "counter_paints=%d allocations_per_move=%.2f reached=%s\n",
                moves, run.seconds, moves / run.seconds, grid.paints, lamp.paints, counter.paints,
                run.allocationsPerMove, reached.c_str());
    return moves == CycleMoves && reached == FirstSolution && grid.paints >= moves ? 0 : 1;
}

int firstSolution(int settleMs)
{
    const auto form = showWindow();
    form->SpinEdit1->setValue(0);
    QTest::qWait(settleMs);
    QElapsedTimer timer;
    timer.start();
    form->StartBtn->click();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const int moves = form->ZugNrEdit->number();
    const std::string reached = rowsOf(Stellung);
    std::printf("moves=%d first_ms=%.1f moves_per_s=%.0f reached=%s\n", moves, seconds * 1000,
                moves / seconds, reached.c_str());
    return moves == 876 && reached == FirstSolution ? 0 : 1;
}

int cpuLoad(int seconds)
{
    const auto form = showWindow();
    form->SpinEdit1->setValue(1000);
    // Skips the first moves, so that the figure is the steady state of a paced search.
    constexpr auto warmUp = 1500ms;

    Clock::time_point wallFrom;
    Clock::time_point wallTo;
    std::chrono::microseconds cpuFrom{};
    std::chrono::microseconds cpuTo{};
    int movesFrom = 0;
    int movesTo = 0;
    QTimer::singleShot(warmUp, Qt::PreciseTimer, form.get(), [&] {
        movesFrom = form->ZugNrEdit->number();
        cpuFrom = cpuTimeUsed();
        wallFrom = Clock::now();
    });
    QTimer::singleShot(warmUp + std::chrono::seconds(seconds), Qt::PreciseTimer, form.get(), [&] {
        wallTo = Clock::now();
        cpuTo = cpuTimeUsed();
        movesTo = form->ZugNrEdit->number();
        // Closing ends the running search at once.
        form->close();
    });
    form->StartBtn->click();

    const double wallMs = msBetween(wallFrom, wallTo);
    const double cpuMs = std::chrono::duration<double, std::milli>(cpuTo - cpuFrom).count();
    std::printf("wall_ms=%.0f cpu_ms=%.1f cpu_percent=%.3f moves=%d\n", wallMs, cpuMs,
                100 * cpuMs / wallMs, movesTo - movesFrom);
    return wallMs > 0 && movesTo > movesFrom ? 0 : 1;
}

int moveLength(int moves)
{
    const auto form = showWindow();
    auto recorder = std::make_unique<WaitRecorder>();
    const WaitRecorder &waits = *recorder;
    form->setTickClock(std::move(recorder));
    std::vector<Clock::time_point> judged;
    judged.reserve(static_cast<std::size_t>(moves) + 1);
    // The lamp is set once per move, right after the move is placed.
    QObject::connect(form->Shape1, &TShape::brushColorSet, form.get(), [&] {
        judged.push_back(Clock::now());
        if (judged.size() == static_cast<std::size_t>(moves) + 1)
            form->close();
    });
    form->SpinEdit1->setValue(100);
    form->StartBtn->click();

    std::vector<double> lengths;
    for (std::size_t i = 1; i < judged.size(); ++i)
        lengths.push_back(msBetween(judged[i - 1], judged[i]));
    const Spread spread = spreadOf(lengths);
    std::printf("moves=%zu median_ms=%.3f shortest_ms=%.3f longest_ms=%.3f waits=%zu "
                "wake_late_ms=%.3f\n",
                lengths.size(), spread.median, spread.lowest, spread.highest, waits.asked.size(),
                spreadOf(waits.late).median);
    return lengths.size() == static_cast<std::size_t>(moves) ? 0 : 1;
}

int abortLatency(int samples)
{
    const auto form = showWindow();
    std::binary_semaphore pauseBegun(0);
    std::atomic<Clock::rep> postedAt{0};
    std::vector<double> waits;
    bool armed = false;

    // A second thread, as another program or the window system would, posts the click at a
    // random moment well inside the 1000 ms pause of the search's first move.
    std::thread poster([&] {
        std::mt19937 random(20261218);
        std::uniform_int_distribution<int> delayMs(100, 900);
        for (int sample = 0; sample < samples; ++sample) {
            pauseBegun.acquire();
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
            postedAt.store(Clock::now().time_since_epoch().count());
            QMetaObject::invokeMethod(form->AbbruchBtn, &QAbstractButton::click,
                                      Qt::QueuedConnection);
        }
    });

    QObject::connect(form->Shape1, &TShape::brushColorSet, form.get(), [&] {
        if (armed) {
            armed = false;
            pauseBegun.release();
        }
    });
    // Connected after the layout's own connection, so this runs once AbbruchBtnClick has.
    QObject::connect(form->AbbruchBtn, &QAbstractButton::clicked, form.get(), [&] {
        const Clock::time_point posted{Clock::duration(postedAt.load())};
        waits.push_back(msBetween(posted, Clock::now()));
        // The column's remaining moves need not be waited for.
        form->SpinEdit1->setValue(0);
    });

    for (int sample = 0; sample < samples; ++sample) {
        form->SpinEdit1->setValue(1000);
        armed = true;
        form->StartBtn->click();
        // Should the search have stopped by itself first, the click still belongs to this
        // sample.
        const auto handled = [&] { return waits.size() == static_cast<std::size_t>(sample) + 1; };
        if (!QTest::qWaitFor(handled, 5000))
            break;
    }
    poster.join();

    const Spread spread = spreadOf(waits);
    std::printf("samples=%zu median_ms=%.3f longest_ms=%.3f\n", waits.size(), spread.median,
                spread.highest);
    return waits.size() == static_cast<std::size_t>(samples) ? 0 : 1;
}

// Starts the probe as a shell would and reports its peak resident memory. The probe reports
// when its first frame was painted, counted from the moment just before it was started.
int startup(const char *probe)
{
    const auto launched = Clock::now().time_since_epoch();
    setenv("ACHTDAMEN_LAUNCHED_NS", std::to_string(launched.count()).c_str(), 1);
    std::string path(probe);
    char *const arguments[] = {path.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        std::perror(probe);
        return 1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 1;
    std::printf("maxrss_kb=%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

int usage()
{
    std::fputs("usage: achtdamen_bench cycle | first [SETTLE_MS] | cpu SECONDS | movelength MOVES"
               " | abort SAMPLES"
               " | startup PROBE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return usage();
    const std::string_view scenario(argv[1]);
    const char *parameter = argc > 2 ? argv[2] : nullptr;
    if (scenario == "startup")
        return parameter != nullptr ? startup(parameter) : usage();

    TApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (scenario == "cycle")
        return cycle();
    if (scenario == "first")
        return firstSolution(parseCount(parameter, 0));
    if (scenario == "cpu")
        return cpuLoad(parseCount(parameter, 5));
    if (scenario == "movelength")
        return moveLength(parseCount(parameter, 30));
    if (scenario == "abort")
        return abortLatency(parseCount(parameter, 15));
    return usage();
}
