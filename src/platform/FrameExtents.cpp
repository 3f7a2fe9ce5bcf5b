// SPDX-License-Identifier: MIT
#include "FrameExtents.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {
// A window manager that offers the question answers it within a millisecond or two; one that
// offers it and does not answer must not hold the first window back noticeably.
constexpr int AnswerTimeMs = 150;

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *connectionOf(const QWindow *window)
{
    // Qt's offscreen platform offers the X interface too, without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    return connection && window->handle() ? connection : nullptr;
}

xcb_atom_t existingAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

Reply<xcb_get_property_reply_t> propertyOf(xcb_connection_t *connection, xcb_window_t window,
                                           xcb_atom_t property, xcb_atom_t type,
                                           std::uint32_t length)
{
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, length);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->type != type || reply->format != 32)
        return nullptr;
    return reply;
}

// The atoms the window manager lists as supported on the root window.
std::vector<xcb_atom_t> supportedAtoms(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t supported = existingAtom(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE)
        return {};
    const auto reply = propertyOf(connection, root, supported, XCB_ATOM_ATOM, UINT32_MAX / 4);
    if (!reply)
        return {};
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    return {atoms, atoms + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
}

// The check window a running window manager names on the root window, and on itself. A manager
// that was killed leaves the root's entry behind, naming a window that no longer exists.
bool windowManagerRuns(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t check = existingAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    const auto named = [&](xcb_window_t window) -> xcb_window_t {
        const auto reply = propertyOf(connection, window, check, XCB_ATOM_WINDOW, 1);
        if (!reply || xcb_get_property_value_length(reply.get()) != sizeof(xcb_window_t))
            return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    };
    const xcb_window_t checkWindow = named(root);
    return checkWindow != XCB_WINDOW_NONE && named(checkWindow) == checkWindow;
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return geometry ? geometry->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The root window covers every screen.
QSize rootSize(xcb_connection_t *connection, xcb_window_t root)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr));
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

QSize largestScreenInDevicePixels()
{
    QSize largest;
    for (const QScreen *screen : QGuiApplication::screens())
        largest = largest.expandedTo(screen->geometry().size() * screen->devicePixelRatio());
    return largest;
}

platform::WindowSizes inDevicePixels(const QWindow *window, platform::WindowSizes sizes)
{
    const qreal ratio = window->devicePixelRatio();
    return {sizes.outer * ratio, sizes.leastInside * ratio};
}

// _NET_FRAME_EXTENTS as set on the window, read in one reply: whether it is set at all, and its
// sides where it is left, right, top, bottom, each a 32-bit CARDINAL. A property of more or fewer
// items is none of the window manager's answers. Read in two, a manager's answer that lands
// between them would look like a malformed one.
struct SetExtents
{
    bool set = false;
    std::optional<std::array<std::uint32_t, 4>> sides;
};

SetExtents extentsSetOn(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents)
{
    const auto cookie = xcb_get_property(connection, 0, window, extents, XCB_ATOM_ANY, 0, 4);
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    if (reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4 * sizeof(std::uint32_t) ||
        reply->bytes_after != 0)
        return {true, std::nullopt};
    std::array<std::uint32_t, 4> side{};
    std::memcpy(side.data(), xcb_get_property_value(reply.get()), sizeof side);
    return {true, side};
}

// The sides as margins where they make sense for the window's sizes and the screen.
std::optional<QMargins> saneMargins(const std::array<std::uint32_t, 4> &side,
                                    platform::WindowSizes sizes, QSize screen)
{
    if (!platform::isSaneFrame(side[0], side[2], side[1], side[3], sizes, screen))
        return std::nullopt;
    // Each side is now at most a screen's size, so it fits an int.
    const auto px = [](std::uint32_t v) { return static_cast<int>(v); };
    return QMargins(px(side[0]), px(side[2]), px(side[1]), px(side[3]));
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

// The logical length whose device length is nearest the wanted one.
int nearestLogical(std::int64_t wantedDevice, qreal ratio)
{
    const auto logical = static_cast<int>(std::floor(static_cast<qreal>(wantedDevice) / ratio));
    const auto miss = [&](int l) { return std::abs(std::lround(l * ratio) - wantedDevice); };
    return miss(logical + 1) < miss(logical) ? logical + 1 : logical;
}

} // namespace

bool platform::isSaneFrame(std::int64_t left, std::int64_t top, std::int64_t right,
                           std::int64_t bottom, WindowSizes sizes, QSize largestScreen)
{
    const auto within = [](std::int64_t side, int limit) { return side >= 0 && side <= limit; };
    const QSize outer = sizes.outer.boundedTo(largestScreen);
    const QSize least = sizes.leastInside.expandedTo({1, 1});
    return within(left, largestScreen.width()) && within(right, largestScreen.width()) &&
           within(top, largestScreen.height()) && within(bottom, largestScreen.height()) &&
           outer.width() - (left + right) >= least.width() &&
           outer.height() - (top + bottom) >= least.height();
}

platform::FrameAnswer platform::requestFrameExtents(QWindow *window, WindowSizes sizes)
{
    xcb_connection_t *connection = connectionOf(window);
    if (!connection)
        return {};
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = rootOf(connection, id);
    if (!windowManagerRuns(connection, root))
        return {};
    const std::vector<xcb_atom_t> supported = supportedAtoms(connection, root);
    const auto request = offered(connection, supported, "_NET_REQUEST_FRAME_EXTENTS");
    const auto extents = offered(connection, supported, "_NET_FRAME_EXTENTS");
    if (!request || !extents)
        return {};

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = *request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);

    const QDeadlineTimer deadline(AnswerTimeMs);
    do {
        // An answer that makes no sense is the same as none; the window is shown as it is.
        const SetExtents answer = extentsSetOn(connection, id, *extents);
        if (answer.sides)
            return {saneMargins(*answer.sides, inDevicePixels(window, sizes),
                                rootSize(connection, root))};
        if (answer.set)
            return {};
        QThread::msleep(1);
    } while (!deadline.hasExpired());
    return {std::nullopt, true};
}

std::optional<QMargins> platform::currentFrameExtents(QWindow *window, WindowSizes sizes)
{
    const WindowSizes sizesDevice = inDevicePixels(window, sizes);
    if (xcb_connection_t *connection = connectionOf(window)) {
        const auto id = static_cast<xcb_window_t>(window->winId());
        const xcb_atom_t extents = existingAtom(connection, "_NET_FRAME_EXTENTS");
        if (extents != XCB_ATOM_NONE) {
            const SetExtents answer = extentsSetOn(connection, id, extents);
            if (answer.sides)
                return saneMargins(*answer.sides, sizesDevice,
                                   rootSize(connection, rootOf(connection, id)));
            // A malformed answer tells no frame, and Qt's own frame is read from it.
            if (answer.set)
                return std::nullopt;
        }
    }
    // Elsewhere Qt knows the frame: one it draws itself, or one it found around the X window.
    // On X Qt reads the first four items of a window manager's extents of any length, so its
    // sides may be absurd: they are scaled wide, so that none overflows before it is judged.
    const QMargins logical = window->frameMargins();
    const qreal ratio = window->devicePixelRatio();
    const auto device = [ratio](int side) -> std::int64_t { return std::llround(side * ratio); };
    const std::int64_t left = device(logical.left());
    const std::int64_t top = device(logical.top());
    const std::int64_t right = device(logical.right());
    const std::int64_t bottom = device(logical.bottom());
    if ((left | top | right | bottom) == 0 ||
        !isSaneFrame(left, top, right, bottom, sizesDevice, largestScreenInDevicePixels()))
        return std::nullopt;
    // Each side is now at most a screen's size, so it fits an int.
    const auto px = [](std::int64_t v) { return static_cast<int>(v); };
    return QMargins(px(left), px(top), px(right), px(bottom));
}

// Qt places a window's edges at the device pixels nearest their logical places, so an inside's
// device length depends on where it starts.
QSize platform::insideSize(QPoint insideTopLeft, QSize outer, const QMargins &frame, qreal ratio)
{
    const auto length = [ratio](int start, int outerLength, int sides) {
        const std::int64_t startDevice = std::lround(start * ratio);
        const std::int64_t wanted = std::lround(outerLength * ratio) - sides;
        const auto miss = [&](int l) {
            return std::abs(std::lround((start + l) * ratio) - startDevice - wanted);
        };
        int best = std::max(1, nearestLogical(wanted, ratio) - 1);
        for (int l = best + 1; l <= best + 2; ++l)
            best = miss(l) < miss(best) ? l : best;
        return best;
    };
    return {length(insideTopLeft.x(), outer.width(), frame.left() + frame.right()),
            length(insideTopLeft.y(), outer.height(), frame.top() + frame.bottom())};
}

QPoint platform::insideTopLeft(QPoint outerTopLeft, const QMargins &frame, qreal ratio)
{
    const auto wanted = [ratio](int logical, int side) {
        return std::int64_t{std::lround(logical * ratio)} + side;
    };
    return {nearestLogical(wanted(outerTopLeft.x(), frame.left()), ratio),
            nearestLogical(wanted(outerTopLeft.y(), frame.top()), ratio)};
}

namespace {
// The values in the order of the mask's bits, as the X server reads them.
template <std::size_t N>
void configureInside(QWindow *window, std::uint16_t mask,
                     const std::array<std::uint32_t, N> &values)
{
    xcb_connection_t *connection = connectionOf(window);
    if (!connection)
        return;
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()), mask,
                         values.data());
    xcb_flush(connection);
}

// Coordinates go out as 32-bit values that the server reads as signed 16-bit ones.
std::uint32_t coordinate(int value)
{
    return static_cast<std::uint32_t>(value);
}

std::uint32_t length(int value)
{
    return static_cast<std::uint32_t>(std::max(1, value));
}

// WM_NORMAL_HINTS (ICCCM 4.1.2.3): 18 items, the first the flags of those that are given.
constexpr std::uint32_t SizeHintsItems = 18;
constexpr std::uint32_t ResizeIncrementGiven = 1U << 6;
constexpr std::uint32_t BaseSizeGiven = 1U << 8;

void dropResizeIncrement(xcb_connection_t *connection, xcb_window_t window)
{
    const auto reply = propertyOf(connection, window, XCB_ATOM_WM_NORMAL_HINTS,
                                  XCB_ATOM_WM_SIZE_HINTS, SizeHintsItems);
    if (!reply || xcb_get_property_value_length(reply.get()) !=
                      static_cast<int>(SizeHintsItems * sizeof(std::uint32_t)))
        return;
    std::array<std::uint32_t, SizeHintsItems> hints{};
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof hints);
    if (!(hints[0] & ResizeIncrementGiven))
        return;
    // Qt gives the base size only with the increment.
    hints[0] &= ~(ResizeIncrementGiven | BaseSizeGiven);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, SizeHintsItems, hints.data());
}
} // namespace

void platform::moveInside(QWindow *window, QPoint topLeft)
{
    configureInside(window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                    std::array{coordinate(topLeft.x()), coordinate(topLeft.y())});
}

void platform::placeInside(QWindow *window, const QRect &inside)
{
    configureInside(window,
                    XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                        XCB_CONFIG_WINDOW_HEIGHT,
                    std::array{coordinate(inside.x()), coordinate(inside.y()),
                               length(inside.width()), length(inside.height())});
}

void platform::showWithoutResizeIncrement(QWindow *window, const std::function<void()> &show)
{
    xcb_connection_t *connection = connectionOf(window);
    // Qt tells no increment at scale 1, and the window's own stays.
    if (!connection || window->devicePixelRatio() == 1.0 || !window->sizeIncrement().isEmpty()) {
        show();
        return;
    }
    xcb_grab_server(connection);
    show();
    dropResizeIncrement(connection, static_cast<xcb_window_t>(window->winId()));
    xcb_ungrab_server(connection);
    xcb_flush(connection);
}

std::optional<QRect> platform::insideOnServer(QWindow *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (!connection)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry)
        return std::nullopt;
    const Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
    if (!place)
        return std::nullopt;
    return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

std::optional<std::uint32_t> platform::parentOnServer(QWindow *window)
{
    xcb_connection_t *connection = connectionOf(window);
    if (!connection)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    return tree ? std::optional<std::uint32_t>(tree->parent) : std::nullopt;
}

void platform::resizeInside(QWindow *window, QSize size)
{
    configureInside(window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                    std::array{length(size.width()), length(size.height())});
}

FramePlacement::FramePlacement(QWindow *window, std::function<void(Change)> placed)
    : window(window), placed(std::move(placed))
{
    if (xcb_connection_t *connection = connectionOf(window)) {
        extentsAtom = existingAtom(connection, "_NET_FRAME_EXTENTS");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

FramePlacement::~FramePlacement()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FramePlacement::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !window)
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    std::optional<Change> change;
    switch (event->response_type & ~0x80) {
    case XCB_REPARENT_NOTIFY: {
        const auto *reparent = static_cast<const xcb_reparent_notify_event_t *>(message);
        if (reparent->window != id)
            break;
        framed = true;
        // A manager that ends gives the window back to the root; the next one takes it from
        // there into a frame of its own.
        reframing = reframing || placedOnce;
        break;
    }
    case XCB_MAP_NOTIFY:
        if (static_cast<const xcb_map_notify_event_t *>(message)->window != id)
            break;
        framed = true;
        // Qt exposes the window as it learns it is mapped; held, it learns it later.
        if (holding) {
            mapHeld = true;
            return true;
        }
        break;
    case XCB_CONFIGURE_NOTIFY:
        if (framed && static_cast<const xcb_configure_notify_event_t *>(message)->window == id) {
            change = !placedOnce ? Change::Placed : reframing ? Change::Reframed : Change::Moved;
            placedOnce = true;
            reframing = false;
        }
        break;
    case XCB_EXPOSE:
        // Qt paints at an exposure; held, it paints nothing.
        if (holding && static_cast<const xcb_expose_event_t *>(message)->window == id)
            return true;
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = static_cast<const xcb_property_notify_event_t *>(message);
        if (placedOnce && property->window == id && property->atom == extentsAtom)
            change = reframing ? Change::Reframed : Change::FrameSet;
        break;
    }
    default:
        break;
    }
    if (change)
        QTimer::singleShot(0, window, [this, c = *change] { placed(c); });
    return false;
}

void FramePlacement::holdPictures()
{
    holding = window && connectionOf(window);
}

void FramePlacement::showPictures()
{
    if (!holding)
        return;
    holding = false;
    xcb_connection_t *connection = connectionOf(window);
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (std::exchange(mapHeld, false)) {
        // Told to the program alone: an event sent with no mask goes to the window's creator.
        xcb_map_notify_event_t mapped{};
        mapped.response_type = XCB_MAP_NOTIFY;
        mapped.event = id;
        mapped.window = id;
        xcb_send_event(connection, 0, id, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&mapped));
    }
    // The exposures held back are gone; the server sends the whole window's anew.
    xcb_clear_area(connection, 1, id, 0, 0, 0, 0);
    xcb_flush(connection);
}
