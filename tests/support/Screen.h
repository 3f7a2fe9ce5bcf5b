// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>

class QWidget;

// The window as Qt last flushed it, in device pixels: its backing store holds what the repaints
// handled so far have painted. Reading it paints nothing, unlike grab(), which repaints every
// widget anew. A null image when the window has no image to read.
QImage flushed(QWidget &window);

// Where the widget, as flushed, differs from a full repaint of it: the first pixel that does, or
// an empty string when the two match pixel for pixel.
QString differsFromAFullRepaint(QWidget &widget);
