// SPDX-License-Identifier: MIT
#include "WindowFit.h"

#include "DestroyNotice.h"
#include "FrameExtents.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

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
        frameWatch =
            std::make_unique<FramePlacement>(window->windowHandle(), [this] { fitOuterSize(); });
        if (const auto frame = platform::requestFrameExtents(window->windowHandle(), sizes()))
            placeInsideFrame(*frame);
    }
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

QPoint WindowFit::outerTopLeft() const
{
    const QSize screenSize = window->screen()->geometry().size();
    return {std::max(0, (screenSize.width() - designedOuterSize.width()) / 2),
            std::max(0, (screenSize.height() - designedOuterSize.height()) / 2)};
}

QSize WindowFit::outerSize() const
{
    // On a screen smaller than the window the window manager would shrink it; asked for more,
    // it may keep its size without a word, and Qt would lay out a window larger than it is.
    return designedOuterSize.boundedTo(window->screen()->availableGeometry().size());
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
    window->setGeometry(QRect(inside, platform::insideSize(inside, outerSize(), frame, ratio)));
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
    window->resize(platform::insideSize(window->windowHandle()->position(), outerSize(), *frame,
                                        window->windowHandle()->devicePixelRatio()));
}
