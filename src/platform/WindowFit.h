// SPDX-License-Identifier: MIT
#pragma once

#include "FrameExtents.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QByteArray;
class QLabel;
class QWidget;
QT_END_NAMESPACE

QT_BEGIN_NAMESPACE
class QScreen;
QT_END_NAMESPACE

// Fits one top-level window to its frame and its monitor: centred on the primary monitor's
// available area at its outer size, frame and title bar included, with the frame asked of an X
// window manager before the first showing, or fitted once the frame is known, but only while the
// window still has the size and place the program gave it: whoever changed either wins. When
// another window manager takes the window over, the frame's corner stays where it was. Taken as
// closed when another client destroys its X window. The window calls in from its own overrides.
class WindowFit
{
public:
    WindowFit(QWidget *window, QSize outerSize);
    ~WindowFit();
    WindowFit(const WindowFit &) = delete;
    WindowFit &operator=(const WindowFit &) = delete;

    // The layout sized the captions for its own font; in the window's they take what their text
    // needs, and the client grows to hold its children.
    static void fitLabelsToText(std::initializer_list<QLabel *> captions, QWidget *client);
    // Whole-pixel copies of the window's icon at larger sizes, so that Qt does not smooth it.
    void addCrispIconSizes();
    // The outer size, centred on the window's screen, before any frame is known.
    void placeCentred();

    // The window's setVisible: show is its base class's setVisible, create its QWidget::create
    // (protected, so handed in). The first showing creates the window and asks for its frame.
    void setVisible(bool visible, const std::function<void()> &create,
                    const std::function<void(bool)> &show);
    // The window's first activation, after which a frame Qt draws itself is known.
    void firstActivation();
    // Every native event the window gets; a notice that its X window was destroyed closes it.
    void nativeEvent(const QByteArray &eventType, const void *message);

private:
    QScreen *monitor() const;
    QPoint outerTopLeft() const;
    QSize outerSize() const;
    platform::WindowSizes sizes() const;
    static bool isOnX();
    void placeInsideFrame(const QMargins &frame);
    void fitOuterSize();
    void framePlaced(FramePlacement::Change change);
    bool stillAsGiven(const QRect &inside, const QMargins &frame) const;
    QSize outerSizeInDevicePixels() const;
    void fitToFrame(const QRect &inside, const QMargins &frame);
    void holdFirstPicture();
    void showFirstPictureOnceFitted();
    void rememberCorner();
    void keepCorner();

    QWidget *const window;
    const QSize designedOuterSize;
    // On X, fits the outer size once the window manager has placed the frame.
    std::unique_ptr<FramePlacement> frameWatch;
    // The window was shown once; its outer size is fitted at that first showing.
    bool shown = false;
    // The outer size was fitted to a known frame, once; later sizes are the user's.
    bool fitted = false;
    // The inside as the program last asked for it, in device pixels on the root window: a size
    // or place that differs was set by someone else.
    QRect given;
    // On X, the frame's outer corner and its sides, in device pixels, as last seen while one
    // window manager framed the window; kept when another takes it over.
    std::optional<QPoint> corner;
    QMargins cornerFrame;
    std::uint32_t cornerParent = 0;
    // The inside's size the late fit asked of the X server, not yet there.
    std::optional<QSize> fitAwaited;
    // Another window manager has taken the window over and its corner is not back yet.
    bool replaced = false;
};
