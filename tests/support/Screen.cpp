// SPDX-License-Identifier: MIT
#include "Screen.h"

#include <QBackingStore>
#include <QWidget>

using namespace Qt::StringLiterals;

// Compares what a window has already painted with a fresh rendering of one of its widgets, which
// shows up areas that a partial repaint missed. The stored image is copied out before grab()
// paints, so the comparison keeps the old state.
QImage flushed(QWidget &window)
{
    QBackingStore *const store = window.backingStore();
    const auto *image = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
    return image ? image->copy() : QImage();
}

QString differsFromAFullRepaint(QWidget &widget)
{
    QWidget &window = *widget.window();
    const QImage screen = flushed(window).convertToFormat(QImage::Format_RGB32);
    if (screen.isNull())
        return u"the window has no backing store image to read"_s;
    const QImage full = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Widget positions are logical while both images count device pixels: at a ratio of 2, a child
    // at (10,20) starts at (20,40).
    const QRect area(widget.mapTo(&window, QPoint()) * window.devicePixelRatio(), full.size());
    const bool fits =
        widget.isWindow() ? screen.size() == full.size() : screen.rect().contains(area);
    if (!fits)
        return u"the flushed window, %1 x %2, does not hold the repainted %3 x %4 at (%5, %6)"_s
            .arg(screen.width())
            .arg(screen.height())
            .arg(full.width())
            .arg(full.height())
            .arg(area.left())
            .arg(area.top());
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            // The fit checked above keeps both reads inside their images.
            if (screen.pixel(area.left() + x, area.top() + y) != full.pixel(x, y))
                return u"pixel (%1, %2) differs from a full repaint"_s.arg(area.left() + x)
                    .arg(area.top() + y);
        }
    }
    return {};
}
