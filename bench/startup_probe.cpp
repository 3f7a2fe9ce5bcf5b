// SPDX-License-Identifier: MIT
// The program's entry exactly as src/program.cpp has it, with one application-wide event filter
// that notes the window's first painted frame, prints when it came and the size it had, and ends
// the run.
//
// ACHTDAMEN_LAUNCHED_NS: the steady clock's reading just before the launcher started this
// process (achtdamen_bench startup sets it); without it only the time from main() is printed.
// ACHTDAMEN_PROBE_CYCLE: when set, the full round of 93 Starts at move time 0 runs before the
// end, so that the launcher's peak memory covers a whole search as well.
#include "Main.h"
#include "controls/TApplication.h"

#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

class FirstFrame : public QObject
{
public:
    explicit FirstFrame(Clock::time_point enteredMain) : enteredMain(enteredMain) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            seen = true;
            // Under a window manager that tells its frame early, already the fitted size.
            firstSize = static_cast<QWidget *>(watched)->window()->size();
            // Queued behind the paint, so it runs once the frame has been flushed.
            QTimer::singleShot(0, this, &FirstFrame::report);
        }
        return false;
    }

private:
    void report()
    {
        const Clock::time_point painted = Clock::now();
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        bool known = false;
        const qint64 launched = qgetenv("ACHTDAMEN_LAUNCHED_NS").toLongLong(&known);
        if (known) {
            const Clock::time_point from{Clock::duration(launched)};
            std::printf("first_paint_ms=%.2f ", ms(painted - from));
        }
        std::printf("first_paint_from_main_ms=%.2f first_paint_size=%dx%d\n",
                    ms(painted - enteredMain), firstSize.width(), firstSize.height());
        std::fflush(stdout);

        if (qEnvironmentVariableIsSet("ACHTDAMEN_PROBE_CYCLE")) {
            Form1->SpinEdit1->setValue(0);
            for (int press = 0; press < 93; ++press)
                Form1->StartBtn->click();
        }
        QCoreApplication::quit();
    }

    Clock::time_point enteredMain;
    QSize firstSize;
    bool seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const Clock::time_point enteredMain = Clock::now();
    TApplication application(argc, argv);
    FirstFrame firstFrame(enteredMain);
    application.installEventFilter(&firstFrame);
    TForm1 form;
    Form1 = &form;
    form.show();
    return TApplication::exec();
}
