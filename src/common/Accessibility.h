// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace common {

// Makes what Qt cannot describe by itself readable to assistive technology: the application
// under its display name, the board as a table, and a top-level scroll area as the window it
// is. Must come before any of them is first queried, since Qt keeps an interface once made.
void installAccessibleControls();

} // namespace common

// A notification of a window that only assistive technology perceives: it has no place on the
// screen. The window lists it as its last child.
class WindowNotice
{
public:
    explicit WindowNotice(QWidget *window);
    ~WindowNotice();
    WindowNotice(const WindowNotice &) = delete;
    WindowNotice &operator=(const WindowNotice &) = delete;

    // Gives the notification the text and shows it anew, which makes a screen reader speak it.
    void say(const QString &text);
    QString text() const;

private:
    // In Qt's cache of interfaces, which owns it.
    QAccessible::Id id = 0;
};
