// SPDX-License-Identifier: MIT
#pragma once

#include "HiddenChild.h"

// A notification of a window that only assistive technology perceives, inside the window's
// status bar (WindowStatus) when it has one. A screen reader speaks it, wherever the focus is,
// each time it is shown; Orca says a notification inside a status bar without its role word
// ("Benachrichtigung"), and reads neither it nor its text with the status bar, in which it has
// no place.
class WindowNotice
{
public:
    explicit WindowNotice(QWidget *window);

    // Gives the notification the text and shows it anew, which makes a screen reader speak it.
    void say(const QString &text);
    QString text() const { return said; }

private:
    QString said;
    HiddenChild child;
};
