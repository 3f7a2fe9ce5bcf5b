// SPDX-License-Identifier: MIT
#include "DestroyNotice.h"

#include <xcb/xproto.h>

bool platform::isDestroyNoticeOf(const QByteArray &eventType, const void *message, WId window)
{
    // The casts below hold only for messages of this type.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent through SendEvent; masking it off lets such a notice match
    // too.
    return (event->response_type & ~0x80) == XCB_DESTROY_NOTIFY &&
           static_cast<const xcb_destroy_notify_event_t *>(message)->window == window;
}
