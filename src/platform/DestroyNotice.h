// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QWindow>

namespace platform {

// Whether a native event is the X server's notice that the window was destroyed.
bool isDestroyNoticeOf(const QByteArray &eventType, const void *message, WId window);

} // namespace platform
