#include "TShape.h"

#include <QPainter>

TShape::TShape(QWidget *parent) : QWidget(parent) {}

void TShape::setBrushColor(TColor color)
{
    if (color != brush) {
        brush = color;
        update();
    }
    emit brushColorSet(color);
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(toRgb(clBlack)), 1));
    painter.setBrush(QColor(toRgb(brush)));
    // Half a pixel in, so that the 1-pixel outline lies on whole pixels at the box's edge.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
