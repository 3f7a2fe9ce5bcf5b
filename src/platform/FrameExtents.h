// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// Frames are in the windowing system's own pixels (device pixels), so that a window whose frame
// has odd sides still gets the outer size nearest the scaled one.

// The window's sizes, in its own pixels: the outer one, frame included, as it can be on its
// screen, and the least inside in which it shows anything. A frame must leave that inside.
struct WindowSizes
{
    QSize outer;
    QSize leastInside;
};

// What an X window manager said when asked the frame of a window not mapped yet.
struct FrameAnswer
{
    // The frame; none when the window is not on X, when no window manager that answers such a
    // question runs, when it does not answer within a fraction of a second, or when its answer
    // makes no sense.
    std::optional<QMargins> frame;
    // It offers the question and said nothing (fluxbox): it frames the window only as it maps it.
    bool silent = false;
};

// The frame an X window manager will give a window that is not mapped yet. Asked of the window
// manager, which answers before the window is shown, so that the window can take its size at
// once.
FrameAnswer requestFrameExtents(QWindow *window, WindowSizes sizes);

// The frame the window has now: on X as its window manager sets it, elsewhere as Qt draws it.
// Nothing when none is known, or when what is set makes no sense.
std::optional<QMargins> currentFrameExtents(QWindow *window, WindowSizes sizes);

// Whether a frame of these sides fits on the largest screen and leaves at least the least
// inside to a window of the given outer size, that size as far as the screen holds it: a window
// larger than the screen is not as large as its frame may take. Computed wide, so that no side
// the window manager sends overflows. Sizes in device pixels.
bool isSaneFrame(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 WindowSizes sizes, QSize largestScreen);

// The inside's place and size, in the window's own pixels, that with the frame make an outer
// rectangle as near the given one (also in the window's own pixels) as whole device pixels allow.
QPoint insideTopLeft(QPoint outerTopLeft, const QMargins &frame, qreal ratio);
QSize insideSize(QPoint insideTopLeft, QSize outer, const QMargins &frame, qreal ratio);

// Asks the X window manager for the inside's place or size alone, in device pixels: what is not
// asked for is left as it is, so that a move or resize someone else asked for meanwhile stays.
void moveInside(QWindow *window, QPoint topLeft);
// The inside as the X server has it now, on the root window, in device pixels.
std::optional<QRect> insideOnServer(QWindow *window);
// The window the X server has the window in now: a window manager's frame, or the root window.
std::optional<std::uint32_t> parentOnServer(QWindow *window);
void resizeInside(QWindow *window, QSize size);
// Both at once, for a window not mapped yet: the inside exactly as given, in device pixels.
void placeInside(QWindow *window, const QRect &inside);

// Shows the window (show is what shows it) with no resize increment told to an X window manager
// at a scale that is not 1, where Qt tells one logical pixel, rounded: 2 device pixels at 1.5,
// over a base of -2, so that the manager gives the window even sizes only and never the one
// asked for. Qt writes the hints as it maps the window; the server is held meanwhile, so that
// the manager reads them only once they are written anew.
void showWithoutResizeIncrement(QWindow *window, const std::function<void()> &show);

} // namespace platform

// Follows an X window manager's framing of one window, from the window's own events, and calls
// back: once the manager has placed the frame (the first configuration after it reparented or
// mapped the window, which kwin may send after the activation), at every later configuration,
// whenever it sets the frame's sides, and once another manager has taken the window over (the
// first configuration or frame after a new reparenting). The call comes on the next turn of the
// event loop, when Qt has taken the new place in. Elsewhere than on X it never calls.
class FramePlacement : public QAbstractNativeEventFilter
{
public:
    enum class Change { Placed, Moved, FrameSet, Reframed };
    FramePlacement(QWindow *window, std::function<void(Change)> placed);
    ~FramePlacement() override;
    FramePlacement(const FramePlacement &) = delete;
    FramePlacement &operator=(const FramePlacement &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Keeps the window's mapping and exposures from Qt, so that it paints nothing, until
    // showPictures: the first picture then has the size fitted to a frame told only at the
    // mapping.
    void holdPictures();
    // Lets Qt paint again, and has the X server expose the whole window once more.
    void showPictures();
    bool holdsPictures() const { return holding; }

private:
    QPointer<QWindow> window;
    std::function<void(Change)> placed;
    std::uint32_t extentsAtom = 0;
    bool framed = false;
    bool placedOnce = false;
    // Reparented again after the first placement: another window manager frames it.
    bool reframing = false;
    bool holding = false;
    // The window was mapped while its pictures were held; Qt is told so when they are shown.
    bool mapHeld = false;
};
