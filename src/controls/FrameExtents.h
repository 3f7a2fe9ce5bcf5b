// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>

#include <optional>

class QWindow;

// The frame an X window manager will give a window that is not mapped yet, in the window's own
// pixels. Asked of the window manager, which answers before the window is shown, so that the
// window can take its size at once. Nothing when the window is not on X, or when no window
// manager that answers such a question runs.
std::optional<QMargins> requestFrameExtents(QWindow *window);
