// SPDX-License-Identifier: MIT
#pragma once

#include "common/Colors.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

// The lamp: a circle filling its box, outlined in black and filled with its brush colour.
class TShape : public QWidget
{
    Q_OBJECT

public:
    explicit TShape(QWidget *parent = nullptr);

    TColor brushColor() const { return brush; }
    // Repaints only when the colour differs; signals every call.
    void setBrushColor(TColor color);

    QSize sizeHint() const override { return {41, 41}; }

Q_SIGNALS:
    void brushColorSet(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap drawn(TColor color) const;

    TColor brush = clWhite;
    // The lamp shows few colours, and drawing the smooth circle costs far more than copying it.
    mutable QHash<TColor, QPixmap> pictures;
};
