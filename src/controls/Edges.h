// SPDX-License-Identifier: MIT
#pragma once

class QColor;
class QPainter;
class QPalette;
class QRect;

namespace controls {

// Edges drawn as filled rectangles rather than the hairlines of qDrawWinPanel and
// qDrawShadePanel, which stay one device pixel thin at a device pixel ratio of 2.

// An edge of the given width, one pixel unless told: lit at the top and left, shaded at the
// bottom and right.
void drawEdge(QPainter &painter, const QRect &box, const QColor &topLeft, const QColor &bottomRight,
              int width = 1);

// The sunken edge of a text field or a grid, two edges of the given width, in the palette's
// active colours.
void drawSunkenEdge(QPainter &painter, const QRect &box, const QPalette &colors, int width = 1);

} // namespace controls
