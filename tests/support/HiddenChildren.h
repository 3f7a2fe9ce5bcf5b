// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>

class QWidget;

// The window's accessible descendant in that role that the screen does not show, reached through
// such ones only: the notice through which the search is said, or the status bar that holds
// it; null when there is none.
QAccessibleInterface *hiddenChildOf(QWidget &window, QAccessible::Role role);
