// SPDX-License-Identifier: MIT
#include "WindowStatus.h"

// Tells assistive technology of a new status text only when it differs from the last one told;
// while accessibility is inactive nothing is recorded, so the change stays pending.
WindowStatus::WindowStatus(QWidget *window, std::function<QString()> text)
    : child(window, QAccessible::StatusBar, std::move(text))
{}

void WindowStatus::bringUpToDate()
{
    QAccessibleInterface *status = child.accessible();
    if (!status || !QAccessible::isActive())
        return;
    const QString now = status->text(QAccessible::Name);
    if (now == told)
        return;
    told = now;
    QAccessibleEvent renamed(status, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}
