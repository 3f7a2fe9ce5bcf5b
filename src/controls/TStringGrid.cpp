// SPDX-License-Identifier: MIT
#include "TStringGrid.h"

#include "Colors.h"
#include "Edges.h"
#include "TStringGridAccessible.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

TStringGrid::TStringGrid(QWidget *parent) : QWidget(parent)
{
    // Every pixel is painted here, so Qt need not paint the window behind it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    empty = preparedText(QString());
    texts.fill(empty);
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
    // Most writes clear a cell; its empty text needs no look-up.
    stored = text.isEmpty() ? empty : preparedText(text);
    markForRepaint(col, row);
    // Costs a single check per write while no screen reader listens.
    if (QAccessible::isActive())
        TStringGridAccessible::announceCellChange(this, col, row);
}

void TStringGrid::markForRepaint(int col, int row)
{
    // A cell and a marked one above or below it, with the line between them, make one area,
    // which paints for less than two.
    QRect area = cellRect(col, row);
    if (row > 0 && marked[index(col, row - 1)])
        area |= cellRect(col, row - 1);
    if (row + 1 < RowCount && marked[index(col, row + 1)])
        area |= cellRect(col, row + 1);
    update(area & insideRect());
    marked.set(index(col, row));
}

const QStaticText &TStringGrid::preparedText(const QString &text)
{
    auto found = prepared.constFind(text);
    if (found == prepared.cend()) {
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        layout.prepare(QTransform(), font());
        found = prepared.insert(text, layout);
    }
    return *found;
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
    if (event->type() == QEvent::FontChange) {
        prepared.clear();
        empty = preparedText(QString());
        for (QStaticText &text : texts)
            text = preparedText(text.text());
    }
    QWidget::changeEvent(event);
}

void TStringGrid::refreshColors()
{
    activeColors = palette();
    activeColors.setCurrentColorGroup(QPalette::Active);
}

void TStringGrid::paintEvent(QPaintEvent *event)
{
    marked.reset();
    QPainter painter(this);
    const QRect inside = insideRect();
    // Written cells lie inside the border, and Qt clips to what it repaints; only a repaint that
    // takes in the border needs a clip of ours, since the last cells reach under it.
    if (!inside.contains(event->rect())) {
        drawSunkenEdge(painter, rect(), activeColors);
        painter.setClipRect(inside);
    }

    // Only the cells that were written are repainted, not all between them.
    for (const QRect &dirty : event->region()) {
        const int firstCol = std::max(0, (dirty.left() - BorderWidth) / Pitch);
        const int lastCol = std::min(ColCount - 1, (dirty.right() - BorderWidth) / Pitch);
        const int firstRow = std::max(0, (dirty.top() - BorderWidth) / Pitch);
        const int lastRow = std::min(RowCount - 1, (dirty.bottom() - BorderWidth) / Pitch);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int col = firstCol; col <= lastCol; ++col)
                paintCell(painter, col, row, dirty);
    }
}

void TStringGrid::paintCell(QPainter &painter, int col, int row, const QRect &dirty)
{
    const QRect cell = cellRect(col, row);
    const bool fixed = col == 0 || row == 0;
    const bool current = col == CurrentCol && row == CurrentRow;

    // Each cell owns the grid lines to its right and below it; they change with nothing, so only
    // a repaint that takes them in draws them.
    const QColor lineColor = fixed ? QColor(toRgb(clBlack)) : QColor(toRgb(clSilver));
    const QRect rightLine(cell.right() + 1, cell.top(), LineWidth, Pitch);
    const QRect lineBelow(cell.left(), cell.bottom() + 1, CellSize, LineWidth);
    for (const QRect &line : {rightLine, lineBelow}) {
        if (line.intersects(dirty))
            painter.fillRect(line, lineColor);
    }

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
    const QPoint at = cell.topLeft() + QPoint(TextInset, TextInset);
    const QSizeF room(CellSize - TextInset, CellSize - TextInset);
    if (text.size().width() <= room.width() && text.size().height() <= room.height()) {
        painter.drawStaticText(at, text);
        return;
    }
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.drawStaticText(at, text);
    painter.restore();
}
