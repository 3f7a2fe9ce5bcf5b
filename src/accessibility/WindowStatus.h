// SPDX-License-Identifier: MIT
#pragma once

#include "HiddenChild.h"

// The status bar of a window, for assistive technology only: a screen reader reads it on
// request (Orca: Orca+KP_Enter twice), as it reads any window's status bar. Its text is asked
// for when it is read; a reader that keeps it learns of a change at bringUpToDate().
class WindowStatus
{
public:
    WindowStatus(QWidget *window, std::function<QString()> text);

    QString text() const { return child.name(); }
    // Called when a reader reads the status bar out.
    void setOnRead(std::function<void()> onRead) { child.setOnChildrenAsked(std::move(onRead)); }
    // Tells a reader that the text changed, if it did since it was last told.
    void bringUpToDate();

private:
    HiddenChild child;
    QString told;
};
