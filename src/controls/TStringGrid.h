// SPDX-License-Identifier: MIT
#pragma once

#include "common/Board.h"

#include <QHash>
#include <QPalette>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <bitset>

// The board: a grid of 9 x 9 text cells, column 0 and row 0 fixed, inside a sunken border.
// Disabled in the layout, so it takes no input, yet painted like an enabled grid.
class TStringGrid : public QWidget
{
    Q_OBJECT

public:
    // The board, and before it the label column and the reserve row.
    static constexpr int ColCount = BoardSize + 1;
    static constexpr int RowCount = BoardSize + 1;

    explicit TStringGrid(QWidget *parent = nullptr);

    QString cell(int col, int row) const;
    // A write outside the grid names no cell and is ignored; a write repaints only its cell.
    void setCell(int col, int row, const QString &text);

    QRect cellRect(int col, int row) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static constexpr int CellSize = 24;
    static constexpr int LineWidth = 1;
    static constexpr int BorderWidth = 2;
    static constexpr int TextInset = 2;
    static constexpr int Pitch = CellSize + LineWidth;
    // The cell that a grid without focus shows in the selection colours.
    static constexpr int CurrentCol = 1;
    static constexpr int CurrentRow = 1;

    // Where the grid's boxes and lines fall in device pixels, so that at any device pixel ratio
    // every line is equally wide; cells then differ by a pixel where the ratio is no whole number.
    struct DeviceLayout
    {
        qreal ratio = 0;
        QSize size;
        int line = LineWidth; // every line and edge
        QRect outside;        // the whole grid
        QRect inside;         // within its border
        // Where each column's (and row's) box begins, its line last; the last entry closes
        // column 8.
        std::array<int, ColCount + 1> starts{};

        QRect cell(int col, int row) const;
        // A logical area's device pixels, its edges rounded as Qt rounds a repainted area's.
        QRect toDevice(const QRect &logical) const;
    };

    static bool contains(int col, int row);
    static int index(int col, int row) { return row * ColCount + col; }
    QRect insideRect() const;
    void markForRepaint(int col, int row);
    void announceCellChange(int col, int row);
    const DeviceLayout &deviceLayout();
    void paintCell(QPainter &painter, const DeviceLayout &layout, int col, int row);
    void paintText(QPainter &painter, const DeviceLayout &layout, int col, int row);
    void refreshColors();
    const QStaticText &preparedText(const QString &text);

    std::array<QStaticText, ColCount * RowCount> texts;
    // The few texts the cells show, each laid out once and shared by every cell showing it.
    QHash<QString, QStaticText> prepared;
    QStaticText empty;
    // Looked up once per palette change rather than once per cell.
    QPalette activeColors;
    // The cells written since the last paint.
    std::bitset<ColCount * RowCount> marked;
    // Worked out again only when the ratio or the size changes.
    DeviceLayout deviceCache;
};
