// SPDX-License-Identifier: MIT
#include "Edges.h"

#include <QPainter>
#include <QPalette>

void drawEdge(QPainter &painter, const QRect &box, const QColor &topLeft, const QColor &bottomRight)
{
    painter.fillRect(box.left(), box.top(), box.width() - 1, 1, topLeft);
    painter.fillRect(box.left(), box.top() + 1, 1, box.height() - 2, topLeft);
    painter.fillRect(box.left(), box.bottom(), box.width(), 1, bottomRight);
    painter.fillRect(box.right(), box.top(), 1, box.height() - 1, bottomRight);
}

void drawSunkenEdge(QPainter &painter, const QRect &box, const QPalette &colors)
{
    const auto color = [&colors](QPalette::ColorRole role) {
        return colors.color(QPalette::Active, role);
    };
    drawEdge(painter, box, color(QPalette::Dark), color(QPalette::Light));
    drawEdge(painter, box.adjusted(1, 1, -1, -1), color(QPalette::Shadow),
             color(QPalette::Midlight));
}
