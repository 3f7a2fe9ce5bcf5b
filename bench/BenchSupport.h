// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdint>

// Calls of malloc, calloc and realloc in this process so far (operator new goes through malloc),
// or -1 where the allocator cannot be counted (a sanitizer brings its own).
std::int64_t allocationsSoFar();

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
