// SPDX-License-Identifier: MIT
#include "TStringGrid.h"

#include "Edges.h"
#include "common/Colors.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {
// Qt rounds a repainted area's edges to the nearest device pixel; the cells do the same, so
// that a cell's repaint covers it exactly.
int toDevicePixel(int logical, qreal ratio)
{
    return qRound(logical * ratio);
}
} // namespace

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
        announceCellChange(col, row);
}

void TStringGrid::announceCellChange(int col, int row)
{
    // The board's accessible children are its cells, row by row, the fixed ones included.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    renamed.setChild(index(col, row));
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent redescribed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&redescribed);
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

const TStringGrid::DeviceLayout &TStringGrid::deviceLayout()
{
    const qreal ratio = devicePixelRatioF();
    DeviceLayout &device = deviceCache;
    if (device.ratio == ratio && device.size == size())
        return device;
    device.ratio = ratio;
    device.size = size();
    const auto toDevice = [ratio](int logical) { return toDevicePixel(logical, ratio); };
    device.line = std::max(1, toDevice(LineWidth));
    device.outside = QRect(0, 0, toDevice(width()), toDevice(height()));
    const int border = 2 * device.line;
    device.inside = device.outside.adjusted(border, border, -border, -border);
    // The border is two lines wide; the first cells begin where it ends, which may be a pixel off
    // their place.
    device.starts[0] = border;
    for (int i = 1; i <= ColCount; ++i)
        device.starts[i] = toDevice(BorderWidth + i * Pitch);
    return device;
}

QRect TStringGrid::DeviceLayout::toDevice(const QRect &logical) const
{
    const auto edge = [this](int at) { return toDevicePixel(at, ratio); };
    return QRect(QPoint(edge(logical.left()), edge(logical.top())),
                 QPoint(edge(logical.right() + 1) - 1, edge(logical.bottom() + 1) - 1));
}

QRect TStringGrid::DeviceLayout::cell(int col, int row) const
{
    return QRect(QPoint(starts[col], starts[row]),
                 QPoint(starts[col + 1] - line - 1, starts[row + 1] - line - 1));
}

void TStringGrid::paintEvent(QPaintEvent *event)
{
    marked.reset();
    QPainter painter(this);
    const DeviceLayout &layout = deviceLayout();
    // Boxes and lines are drawn in device pixels, the texts in the widget's own.
    const bool scaled = layout.ratio != 1;
    const QTransform inDevicePixels = QTransform::fromScale(1 / layout.ratio, 1 / layout.ratio);
    if (scaled)
        painter.setWorldTransform(inDevicePixels);
    if (!insideRect().contains(event->rect()))
        controls::drawSunkenEdge(painter, layout.outside, activeColors, layout.line);

    // Only the cells that were written are repainted, not all between them. A clip of one
    // rectangle keeps the fills on Qt's quickest path; Qt's own clip is one already when it
    // repaints a single area inside the border, as a move's merged cells mostly are.
    const bool clipped =
        scaled || event->region().rectCount() > 1 || !insideRect().contains(event->rect());
    for (const QRect &dirty : event->region()) {
        if (clipped)
            painter.setClipRect(layout.inside & layout.toDevice(dirty));
        const int firstCol = std::max(0, (dirty.left() - BorderWidth) / Pitch);
        const int lastCol = std::min(ColCount - 1, (dirty.right() - BorderWidth) / Pitch);
        const int firstRow = std::max(0, (dirty.top() - BorderWidth) / Pitch);
        const int lastRow = std::min(RowCount - 1, (dirty.bottom() - BorderWidth) / Pitch);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int col = firstCol; col <= lastCol; ++col)
                paintCell(painter, layout, col, row);
        if (scaled)
            painter.setWorldTransform(QTransform());
        for (int row = firstRow; row <= lastRow; ++row)
            for (int col = firstCol; col <= lastCol; ++col)
                paintText(painter, layout, col, row);
        if (scaled)
            painter.setWorldTransform(inDevicePixels);
    }
}

void TStringGrid::paintCell(QPainter &painter, const DeviceLayout &layout, int col, int row)
{
    const QRect cell = layout.cell(col, row);
    const bool fixed = col == 0 || row == 0;
    const bool current = col == CurrentCol && row == CurrentRow;

    // Each cell owns the grid lines to its right and below it; they change with nothing, so only
    // a repaint that takes them in draws them.
    const QColor lineColor =
        fixed ? QColor(common::toRgb(clBlack)) : QColor(common::toRgb(clSilver));
    const int line = layout.line;
    painter.fillRect(cell.right() + 1, cell.top(), line, cell.height() + line, lineColor);
    painter.fillRect(cell.left(), cell.bottom() + 1, cell.width(), line, lineColor);

    if (fixed) {
        painter.fillRect(cell, activeColors.color(QPalette::Button));
        controls::drawEdge(painter, cell, activeColors.color(QPalette::Light),
                           activeColors.color(QPalette::Dark), line);
    } else {
        painter.fillRect(cell, activeColors.color(current ? QPalette::Highlight : QPalette::Base));
    }
}

void TStringGrid::paintText(QPainter &painter, const DeviceLayout &layout, int col, int row)
{
    const QStaticText &text = texts[index(col, row)];
    if (text.text().isEmpty())
        return;
    const bool current = col == CurrentCol && row == CurrentRow;
    painter.setPen(activeColors.color(current ? QPalette::HighlightedText : QPalette::WindowText));
    const QRect cell = cellRect(col, row);
    const QPoint at = cell.topLeft() + QPoint(TextInset, TextInset);
    const QSizeF room(CellSize - TextInset, CellSize - TextInset);
    if (text.size().width() <= room.width() && text.size().height() <= room.height()) {
        painter.drawStaticText(at, text);
        return;
    }
    const QRect box = layout.cell(col, row);
    const qreal ratio = layout.ratio;
    painter.save();
    painter.setClipRect(
        QRectF(box.x() / ratio, box.y() / ratio, box.width() / ratio, box.height() / ratio),
        Qt::IntersectClip);
    painter.drawStaticText(at, text);
    painter.restore();
}
