// SPDX-License-Identifier: MIT
#include "WindowFit.h"

#include "DestroyNotice.h"
#include "FrameExtents.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// A window manager that frames the window as it maps it places it within a few milliseconds;
// one that never does must not leave the window blank for long.
constexpr int FirstPictureHeldMs = 1000;
} // namespace

WindowFit::WindowFit(QWidget *window, QSize outerSize)
    : window(window), designedOuterSize(outerSize)
{}

WindowFit::~WindowFit() = default;

void WindowFit::fitLabelsToText(std::initializer_list<QLabel *> captions, QWidget *client)
{
    // Their advance in whole pixels, as the layout measured. Qt's label rounds up, which would
    // take "Zug-Nr." one pixel into the lamp's box.
    for (QLabel *caption : captions)
        caption->resize(caption->fontMetrics().horizontalAdvance(caption->text()),
                        caption->sizeHint().height());
    const QRect used = client->childrenRect();
    client->resize(client->size().expandedTo({used.right() + 1, used.bottom() + 1}));
}

void WindowFit::addCrispIconSizes()
{
    // Asked for a larger size, Qt would smooth the small image; whole-pixel copies keep it crisp.
    QIcon icon = window->windowIcon();
    const QSize size = icon.availableSizes().value(0);
    const QPixmap image = icon.pixmap(size, 1.0);
    for (const int factor : {2, 3, 4})
        icon.addPixmap(image.scaled(size * factor, Qt::KeepAspectRatio, Qt::FastTransformation));
    window->setWindowIcon(icon);
}

void WindowFit::placeCentred()
{
    window->resize(designedOuterSize);
    window->move(outerTopLeft());
}

void WindowFit::setVisible(bool visible, const std::function<void()> &create,
                           const std::function<void(bool)> &show)
{
    const bool firstShowing = visible && !shown;
    shown = shown || visible;
    if (firstShowing) {
        // An X window manager that can be asked tells its frame before the window is mapped:
        // the first picture then has the outer size already.
        create();
        frameWatch = std::make_unique<FramePlacement>(
            window->windowHandle(), [this](FramePlacement::Change c) { framePlaced(c); });
        const qreal ratio = window->windowHandle()->devicePixelRatio();
        given = QRect(outerTopLeft() * ratio, window->size() * ratio);
        const auto answer = platform::requestFrameExtents(window->windowHandle(), sizes());
        if (answer.frame)
            placeInsideFrame(*answer.frame);
        else if (answer.silent)
            holdFirstPicture();
    }
    if (firstShowing)
        platform::showWithoutResizeIncrement(window->windowHandle(), [&] { show(visible); });
    else
        show(visible);
    // A frame that Qt draws itself (Wayland) is known once the window is shown, before its
    // first picture.
    if (firstShowing && !isOnX())
        fitOuterSize();
}

void WindowFit::firstActivation()
{
    // On X the activation may come before the window manager has placed the frame (kwin): a
    // size asked for then would go out with the old place. There the frame is fitted once it is
    // placed (frameWatch).
    if (!isOnX())
        fitOuterSize();
}

void WindowFit::nativeEvent(const QByteArray &eventType, const void *message)
{
    // Another client can destroy the X window outright (xdotool windowclose, xkill -id) rather
    // than ask it to close. Qt then keeps a window nobody can see or close, and the program would
    // run on with no window; its end is taken as a close request.
    if (platform::isDestroyNoticeOf(eventType, message, window->winId()))
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

QScreen *WindowFit::monitor() const
{
    // A new window belongs on the primary monitor. The window's own screen follows its place,
    // which before the first showing may lie on another monitor, or across two.
    QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary : window->screen();
}

QPoint WindowFit::outerTopLeft() const
{
    const QRect area = monitor()->availableGeometry();
    return area.topLeft() + QPoint(std::max(0, (area.width() - designedOuterSize.width()) / 2),
                                   std::max(0, (area.height() - designedOuterSize.height()) / 2));
}

QSize WindowFit::outerSize() const
{
    // On a monitor smaller than the window the window manager would shrink it; asked for more,
    // it may keep its size without a word, and Qt would lay out a window larger than it is.
    return designedOuterSize.boundedTo(monitor()->availableGeometry().size());
}

platform::WindowSizes WindowFit::sizes() const
{
    // A frame is judged by the size the window can have on its screen, and must leave the
    // inside that shows the scroll bars at least.
    return {outerSize(), window->minimumSizeHint()};
}

bool WindowFit::isOnX()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

void WindowFit::placeInsideFrame(const QMargins &frame)
{
    // Not yet mapped: the window manager would put the frame's corner where the inside's corner
    // is asked for, so the inside is placed where the frame leaves it.
    if (frame.isNull() || window->windowState() != Qt::WindowNoState)
        return;
    const qreal ratio = window->windowHandle()->devicePixelRatio();
    const QPoint inside = platform::insideTopLeft(outerTopLeft(), frame, ratio);
    const QRect logical(inside, platform::insideSize(inside, outerSize(), frame, ratio));
    window->setGeometry(logical);
    // A hidden widget hands its geometry to its window only as it is shown, which would undo the
    // exact one below; handed now, it is not handed again.
    window->windowHandle()->setGeometry(logical);
    // Qt's logical pixels reach only some device places and sizes at a scale that is not whole;
    // the X server is asked for the inside that makes the outer one exactly.
    const QSize outer = outerSizeInDevicePixels();
    given = QRect(outerTopLeft() * ratio + QPoint(frame.left(), frame.top()),
                  QSize(outer.width() - frame.left() - frame.right(),
                        outer.height() - frame.top() - frame.bottom()));
    platform::placeInside(window->windowHandle(), given);
    // Fitted already: a size given before the window manager's placement arrives stays.
    fitted = true;
}

void WindowFit::fitOuterSize()
{
    // Once framed, the frame's corner stays where it is. The size is fitted once: later
    // configurations are the user's. A maximised or minimised window keeps its state.
    if (fitted || window->windowState() != Qt::WindowNoState)
        return;
    const auto frame = platform::currentFrameExtents(window->windowHandle(), sizes());
    if (!frame || frame->isNull())
        return;
    fitted = true;
    if (!isOnX()) {
        window->resize(platform::insideSize(window->windowHandle()->position(), outerSize(), *frame,
                                            window->windowHandle()->devicePixelRatio()));
        return;
    }
    // A window rule, a pager, a tiling manager or the user that gave the window another size or
    // place before the frame was known wins; the frame is then the manager's business.
    const auto inside = platform::insideOnServer(window->windowHandle());
    if (!inside || !stillAsGiven(*inside, *frame))
        return;
    fitToFrame(*inside, *frame);
}

QSize WindowFit::outerSizeInDevicePixels() const
{
    const qreal ratio = window->windowHandle()->devicePixelRatio();
    return {static_cast<int>(std::lround(outerSize().width() * ratio)),
            static_cast<int>(std::lround(outerSize().height() * ratio))};
}

void WindowFit::fitToFrame(const QRect &inside, const QMargins &frame)
{
    // The size alone: a move asked for by someone else meanwhile is not undone by an old place.
    const QSize outer = outerSizeInDevicePixels();
    const QSize wanted(outer.width() - frame.left() - frame.right(),
                       outer.height() - frame.top() - frame.bottom());
    given.setSize(wanted);
    if (wanted != inside.size()) {
        platform::resizeInside(window->windowHandle(), wanted);
        fitAwaited = wanted;
    }
}

void WindowFit::holdFirstPicture()
{
    // A manager that offers to tell the frame and says nothing frames the window only as it maps
    // it (fluxbox): painted at once, the window would show larger than its outer size until it
    // is fitted. It paints first at the size fitted to that frame.
    frameWatch->holdPictures();
    QTimer::singleShot(FirstPictureHeldMs, window, [this] { frameWatch->showPictures(); });
}

void WindowFit::showFirstPictureOnceFitted()
{
    if (!frameWatch->holdsPictures())
        return;
    const auto inside = platform::insideOnServer(window->windowHandle());
    if (fitAwaited && inside && inside->size() != *fitAwaited)
        return;
    fitAwaited.reset();
    frameWatch->showPictures();
}

bool WindowFit::stillAsGiven(const QRect &inside, const QMargins &frame) const
{
    // The manager may have put the inside where it was asked to be, or the frame's corner.
    const auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 1; };
    const QPoint frameCorner = inside.topLeft() - QPoint(frame.left(), frame.top());
    return inside.size() == given.size() &&
           (near(inside.topLeft(), given.topLeft()) || near(frameCorner, given.topLeft()));
}

void WindowFit::framePlaced(FramePlacement::Change change)
{
    using Change = FramePlacement::Change;
    switch (change) {
    case Change::Placed:
        fitOuterSize();
        rememberCorner();
        break;
    case Change::Moved:
        if (replaced)
            keepCorner();
        else
            rememberCorner();
        break;
    case Change::Reframed:
        replaced = corner.has_value();
        keepCorner();
        break;
    case Change::FrameSet:
        if (!fitted) {
            fitOuterSize();
            rememberCorner();
        } else if (replaced || platform::currentFrameExtents(window->windowHandle(), sizes()) !=
                                   std::optional<QMargins>(cornerFrame)) {
            // New sides, from a manager that took the window over or changed its frame: the
            // corner stays, and a size still the program's is fitted to them.
            replaced = corner.has_value();
            keepCorner();
        }
        break;
    }
    showFirstPictureOnceFitted();
}

void WindowFit::rememberCorner()
{
    // Only while the window manager that framed it first still does: one that ends moves the
    // window as it lets it go, and its sides no longer hold.
    const auto parent = platform::parentOnServer(window->windowHandle());
    if (!parent || (corner && *parent != cornerParent))
        return;
    const auto frame = platform::currentFrameExtents(window->windowHandle(), sizes());
    const auto inside = platform::insideOnServer(window->windowHandle());
    if (!frame || !inside || window->windowState() != Qt::WindowNoState)
        return;
    corner = inside->topLeft() - QPoint(frame->left(), frame->top());
    cornerFrame = *frame;
    cornerParent = *parent;
}

void WindowFit::keepCorner()
{
    const auto frame = platform::currentFrameExtents(window->windowHandle(), sizes());
    const auto inside = platform::insideOnServer(window->windowHandle());
    if (!corner || !frame || !inside || window->windowState() != Qt::WindowNoState) {
        replaced = false;
        return;
    }
    // No frame: between two window managers, when the one that ends has cleared its sides.
    if (frame->isNull())
        return;
    // Qt declares static gravity: the place the program asks for is the inside's.
    const QPoint wanted = *corner + QPoint(frame->left(), frame->top());
    if (inside->topLeft() != wanted)
        platform::moveInside(window->windowHandle(), wanted);
    if (inside->size() == given.size())
        fitToFrame(*inside, *frame);
    if (inside->topLeft() == wanted) {
        replaced = false;
        cornerFrame = *frame;
        cornerParent = platform::parentOnServer(window->windowHandle()).value_or(cornerParent);
    }
}
