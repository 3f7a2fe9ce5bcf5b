// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>

class QWidget;

// The window's accessible child in that role that the screen does not show: the notice through
// which the search is said, or the status bar; null when there is none.
QAccessibleInterface *hiddenChildOf(QWidget &window, QAccessible::Role role);
