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
    // Renamed first, so that a reader that keeps names learns the new one; then hidden and
    // shown again, which is what makes a reader speak a notification.
    QAccessibleEvent renamed(notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent hidden(notice, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
