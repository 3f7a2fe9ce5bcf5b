#include "TStringGrid.h"

#include "Colors.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

TStringGrid::TStringGrid(QWidget *parent) : QWidget(parent)
{
    // Every pixel is painted here, so Qt need not paint the window behind it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (QStaticText &text : texts)
        text.setTextFormat(Qt::PlainText);
    refreshColors();
}

bool TStringGrid::contains(int col, int row)
{
    return col >= 0 && col < ColCount && row >= 0 && row < RowCount;
}

QString TStringGrid::cell(int col, int row) const
{
    return contains(col, row) ? texts[index(col, row)].text() : QString();
}

void TStringGrid::setCell(int col, int row, const QString &text)
{
    if (!contains(col, row))
        return;
    QStaticText &stored = texts[index(col, row)];
    if (stored.text() == text)
        return;
    stored.setText(text);
    update(cellRect(col, row) & insideRect());
}

QRect TStringGrid::cellRect(int col, int row) const
{
    return {BorderWidth + col * Pitch, BorderWidth + row * Pitch, CellSize, CellSize};
}

QRect TStringGrid::insideRect() const
{
    return rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
}

QSize TStringGrid::sizeHint() const
{
    return {ColCount * Pitch, RowCount * Pitch};
}

void TStringGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
    QWidget::changeEvent(event);
}

void TStringGrid::refreshColors()
{
    activeColors = palette();
    activeColors.setCurrentColorGroup(QPalette::Active);
}

void TStringGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect inside = insideRect();
    if (!inside.contains(event->rect()))
        drawSunkenBorder(painter);

    painter.setClipRect(inside & event->rect());
    const QRect dirty = event->rect();
    const int firstCol = std::max(0, (dirty.left() - BorderWidth) / Pitch);
    const int lastCol = std::min(ColCount - 1, (dirty.right() - BorderWidth) / Pitch);
    const int firstRow = std::max(0, (dirty.top() - BorderWidth) / Pitch);
    const int lastRow = std::min(RowCount - 1, (dirty.bottom() - BorderWidth) / Pitch);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = firstCol; col <= lastCol; ++col)
            paintCell(painter, col, row);
}

// Edges are filled rectangles rather than the hairlines of qDrawWinPanel and qDrawShadePanel,
// which stay one device pixel thin at a device pixel ratio of 2.
void TStringGrid::drawEdge(QPainter &painter, const QRect &box, const QColor &topLeft,
                           const QColor &bottomRight)
{
    painter.fillRect(box.left(), box.top(), box.width() - 1, 1, topLeft);
    painter.fillRect(box.left(), box.top() + 1, 1, box.height() - 2, topLeft);
    painter.fillRect(box.left(), box.bottom(), box.width(), 1, bottomRight);
    painter.fillRect(box.right(), box.top(), 1, box.height() - 1, bottomRight);
}

void TStringGrid::drawSunkenBorder(QPainter &painter)
{
    drawEdge(painter, rect(), activeColors.color(QPalette::Dark),
             activeColors.color(QPalette::Light));
    drawEdge(painter, rect().adjusted(1, 1, -1, -1), activeColors.color(QPalette::Shadow),
             activeColors.color(QPalette::Midlight));
}

void TStringGrid::paintCell(QPainter &painter, int col, int row)
{
    const QRect cell = cellRect(col, row);
    const bool fixed = col == 0 || row == 0;
    const bool current = col == CurrentCol && row == CurrentRow;

    // Each cell owns the grid lines to its right and below it.
    const QColor lineColor = fixed ? QColor(toRgb(clBlack)) : QColor(toRgb(clSilver));
    painter.fillRect(cell.right() + 1, cell.top(), LineWidth, Pitch, lineColor);
    painter.fillRect(cell.left(), cell.bottom() + 1, CellSize, LineWidth, lineColor);

    if (fixed) {
        painter.fillRect(cell, activeColors.color(QPalette::Button));
        drawEdge(painter, cell, activeColors.color(QPalette::Light),
                 activeColors.color(QPalette::Dark));
    } else {
        painter.fillRect(cell, activeColors.color(current ? QPalette::Highlight : QPalette::Base));
    }

    const QStaticText &text = texts[index(col, row)];
    if (text.text().isEmpty())
        return;
    painter.setPen(activeColors.color(current ? QPalette::HighlightedText : QPalette::WindowText));
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.drawStaticText(cell.topLeft() + QPoint(TextInset, TextInset), text);
    painter.restore();
}
