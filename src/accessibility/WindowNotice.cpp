// SPDX-License-Identifier: MIT
#include "WindowNotice.h"

WindowNotice::WindowNotice(QWidget *window)
    : child(
          window, QAccessible::Notification, [this] { return said; }, QAccessible::StatusBar)
{}

void WindowNotice::say(const QString &text)
{
    said = text;
    QAccessibleInterface *notice = child.accessible();
    if (!notice || !QAccessible::isActive())
        return;
    // Renamed first, since a reader keeps the names it has read (libatspi does); then shown,
    // which is what makes a reader speak a notification. It is never hidden in between: Orca
    // does nothing with a notification hidden but what every event costs it, and each one
    // it is sent holds up its answer to a key.
    QAccessibleEvent renamed(notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
