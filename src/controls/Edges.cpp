// SPDX-License-Identifier: MIT
#include "Edges.h"

#include <QPainter>
#include <QPalette>

namespace controls {

void drawEdge(QPainter &painter, const QRect &box, const QColor &topLeft, const QColor &bottomRight,
              int width)
{
    // The strips never overlap: the bottom and right ones take the corners they share with the top
    // and left. In a 10 by 10 box at width 1, the top strip stops one pixel short of the right
    // edge.
    painter.fillRect(box.left(), box.top(), box.width() - width, width, topLeft);
    painter.fillRect(box.left(), box.top() + width, width, box.height() - 2 * width, topLeft);
    // QRect::bottom() is top + height - 1, hence the added 1.
    painter.fillRect(box.left(), box.bottom() + 1 - width, box.width(), width, bottomRight);
    painter.fillRect(box.right() + 1 - width, box.top(), width, box.height() - width, bottomRight);
}

void drawSunkenEdge(QPainter &painter, const QRect &box, const QPalette &colors, int width)
{
    const auto color = [&colors](QPalette::ColorRole role) {
        return colors.color(QPalette::Active, role);
    };
    drawEdge(painter, box, color(QPalette::Dark), color(QPalette::Light), width);
    // Inset by one width, so it lies just inside the first edge.
    drawEdge(painter, box.adjusted(width, width, -width, -width), color(QPalette::Shadow),
             color(QPalette::Midlight), width);
}

} // namespace controls
