// SPDX-License-Identifier: MIT
#include "TShape.h"

#include <QPainter>

// Paints a circle by copying a picture kept for each brush colour, drawn when a paint first needs
// it and dropped on a resize.
TShape::TShape(QWidget *parent) : QWidget(parent) {}

void TShape::setBrushColor(TColor color)
{
    if (color != brush) {
        brush = color;
        update();
    }
    Q_EMIT brushColorSet(color);
}

void TShape::resizeEvent(QResizeEvent *)
{
    pictures.clear();
}

void TShape::paintEvent(QPaintEvent *)
{
    auto picture = pictures.constFind(brush);
    // A picture made for another pixel ratio is drawn anew and replaces the old one under its
    // colour.
    if (picture == pictures.cend() || picture->devicePixelRatio() != devicePixelRatioF())
        picture = pictures.insert(brush, drawn(brush));
    QPainter(this).drawPixmap(0, 0, *picture);
}

QPixmap TShape::drawn(TColor color) const
{
    // At ratio 2, a 41 by 41 box takes 82 by 82 pixels, while the painter below still counts in 41
    // by 41.
    QPixmap picture(size() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(common::toRgb(clBlack)), 1));
    painter.setBrush(QColor(common::toRgb(color)));
    // Half a pixel in, so that the 1-pixel outline lies on whole pixels at the box's edge.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    return picture;
}
