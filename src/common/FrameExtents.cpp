// SPDX-License-Identifier: MIT
#include "FrameExtents.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// A window manager that offers the question answers it at once; this only bounds one that
// does not keep its word.
constexpr int AnswerTimeMs = 2000;

// xcb hands out replies allocated with malloc, so they must go back through free rather than
// delete.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t existingAtom(xcb_connection_t *connection, const char *name)
{
    // The 1 asks only for an atom that already exists. An unknown name then yields no atom instead
    // of creating one on the server, and a failed request is treated alike.
    const auto cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The atoms the window manager lists as supported on the root window.
std::vector<xcb_atom_t> supportedAtoms(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t supported = existingAtom(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE)
        return {};
    // The length counts units of four bytes, hence the division: it asks for the whole list in one
    // reply.
    const auto cookie =
        xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, UINT32_MAX / 4);
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    // A property that is not set comes back without this type and format, and so gives an empty
    // list, which makes offered() refuse every name.
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return {};
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 40 bytes hold 10 atoms.
    return {atoms, atoms + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
}

// Left, right, top and bottom, in the server's pixels, once the window manager has set them.
std::optional<QMargins> frameExtentsOf(xcb_connection_t *connection, xcb_window_t window,
                                       xcb_atom_t extents)
{
    const auto cookie = xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    // Exactly four 32-bit values are accepted. Until the property is set this gives nothing, which
    // the caller's loop takes as a reason to ask again.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4 * sizeof(std::uint32_t))
        return std::nullopt;
    const auto *side = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    const auto px = [](std::uint32_t v) { return static_cast<int>(v); };
    // The property's order is left, right, top, bottom, but QMargins takes left, top, right,
    // bottom. Values 1, 2, 30, 4 become QMargins(1, 30, 2, 4).
    return QMargins(px(side[0]), px(side[2]), px(side[1]), px(side[3]));
}

QMargins inWindowPixels(const QMargins &native, qreal ratio)
{
    // At a ratio of 1.5, 30 server pixels become 20 and 5 become 3, each side rounded by itself.
    const auto scaled = [ratio](int v) { return static_cast<int>(std::lround(v / ratio)); };
    return {scaled(native.left()), scaled(native.top()), scaled(native.right()),
            scaled(native.bottom())};
}

// An atom that the window manager lists as supported, or nothing.
std::optional<xcb_atom_t> offered(xcb_connection_t *connection,
                                  const std::vector<xcb_atom_t> &supported, const char *name)
{
    const xcb_atom_t feature = existingAtom(connection, name);
    if (feature == XCB_ATOM_NONE ||
        std::find(supported.begin(), supported.end(), feature) == supported.end())
        return std::nullopt;
    return feature;
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // The geometry reply carries the root of the window's own screen; without a reply there is no
    // root.
    return geometry ? geometry->root : xcb_window_t{XCB_WINDOW_NONE};
}
} // namespace

std::optional<QMargins> common::requestFrameExtents(QWindow *window)
{
    // Qt's offscreen platform offers the X interface too, without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    // The handle is checked before winId(), which would otherwise create the native window as a
    // side effect.
    if (!connection || !window->handle())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = rootOf(connection, id);
    const std::vector<xcb_atom_t> supported = supportedAtoms(connection, root);
    const auto request = offered(connection, supported, "_NET_REQUEST_FRAME_EXTENTS");
    const auto extents = offered(connection, supported, "_NET_FRAME_EXTENTS");
    // Both are needed: without the request nobody is prompted to set the extents, and without the
    // extents there is nothing to read. Returning here avoids a wait that could only time out.
    if (!request || !extents)
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = *request;
    // The message goes to the root window, where the two substructure masks deliver it to the
    // window manager; its window field names the window being asked about.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    // xcb buffers requests, so the message is pushed out before the waiting begins.
    xcb_flush(connection);

    const QDeadlineTimer deadline(AnswerTimeMs);
    // Reads at least once, so extents already present return without a pause. Otherwise the
    // calling thread sleeps a millisecond between reads, until the deadline gives up with no
    // value.
    do {
        if (const auto frame = frameExtentsOf(connection, id, *extents))
            return inWindowPixels(*frame, window->devicePixelRatio());
        QThread::msleep(1);
    } while (!deadline.hasExpired());
    return std::nullopt;
}
