// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdint>
#include <functional>

// Calls of malloc, calloc and realloc in this process so far (operator new goes through malloc),
// or -1 where the allocator cannot be counted (a sanitizer brings its own).
std::int64_t allocationsSoFar();

// What a cycle of presses took: the moves made, the wall time and the allocations.
struct CycleFigures
{
    int moves = 0;
    double seconds = 0;
    double allocationsPerMove = -1; // -1 where allocations cannot be counted
};

// Presses the given number of times, each press returning the moves it made. Under callgrind
// --instr-atstart=no only the presses are counted, not the start-up of Qt and the window.
CycleFigures timedCycle(int presses, const std::function<int()> &press);

// Counts the paint events that reach one widget, to show that every move was painted.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
