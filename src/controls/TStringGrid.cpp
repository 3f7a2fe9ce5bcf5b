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
    texts.fill(preparedText(QString()));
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
    stored = preparedText(text);
    update(cellRect(col, row) & insideRect());
    // Costs a single check per write while no screen reader listens.
    if (QAccessible::isActive())
        TStringGridAccessible::announceCellChange(this, col, row);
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
    QPainter painter(this);
    const QRect inside = insideRect();
    if (!inside.contains(event->rect()))
        drawSunkenEdge(painter, rect(), activeColors);

    // Only the cells that were written are repainted, not all between them.
    for (const QRect &dirty : event->region()) {
        painter.setClipRect(inside & dirty);
        const int firstCol = std::max(0, (dirty.left() - BorderWidth) / Pitch);
        const int lastCol = std::min(ColCount - 1, (dirty.right() - BorderWidth) / Pitch);
        const int firstRow = std::max(0, (dirty.top() - BorderWidth) / Pitch);
        const int lastRow = std::min(RowCount - 1, (dirty.bottom() - BorderWidth) / Pitch);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int col = firstCol; col <= lastCol; ++col)
                paintCell(painter, col, row);
    }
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
