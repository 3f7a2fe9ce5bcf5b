// SPDX-License-Identifier: MIT
#include "TStringGridAccessible.h"

#include "Placement.h"

#include <QAccessibleTableCellInterface>
#include <QPointer>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Presents the board grid to assistive technology as a table whose children are cell interfaces.
// Requests by child index, screen point, table position or grid position all end in gridCell,
// which makes a cell on first demand and keeps its id in cellIds. A cell stores its grid position
// and reads its name and rectangle from the grid on request; it reaches the headers through the
// board's interface. Two numberings meet here: grid positions count the reserve row and label
// column as 0, while table positions start behind them, so conversions add or subtract one.
constexpr int Cols = TStringGrid::ColCount;
constexpr int Rows = TStringGrid::RowCount;
constexpr auto Queen = "D"_L1;

// The board's children are the grid's cells row by row, headers included.
constexpr int childIndex(int col, int row)
{
    // With nine columns, column 3 of row 5 gets 5 * 9 + 3 = 48; child() reverses this with 48 % 9
    // = 3 and 48 / 9 = 5.
    return row * Cols + col;
}

// One cell of the board, including the header cells of the reserve row and the label column.
// Only the cells under both headers are table cells in Qt's sense.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    GridCellAccessible(TStringGrid *grid, int col, int row) : grid(grid), col(col), row(row) {}

    // The QPointer turns null when the grid is destroyed, so a cell that outlives it reports
    // itself invalid instead of reaching into a dead widget.
    bool isValid() const override { return !grid.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return grid ? grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(grid);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        // Only the name is answered. It is taken from the grid at each call, so a moved queen
        // needs no update here.
        return type == QAccessible::Name && grid
                   ? TStringGridAccessible::cellName(grid->cell(col, row), col, row)
                   : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!grid)
            return {};
        const QRect cell = grid->cellRect(col, row);
        // cellRect is relative to the grid, while accessibility rectangles are in screen
        // coordinates, so the corner is mapped and the size kept.
        return {grid->mapToGlobal(cell.topLeft()), cell.size()};
    }

    QAccessible::Role role() const override
    {
        // The row is tested first, which makes the corner cell (0, 0) a column header.
        if (row == 0)
            return QAccessible::ColumnHeader;
        return col == 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!grid)
            return state;
        // The board takes no input, yet is there to be read: read-only, not unavailable.
        state.readOnly = true;
        state.invisible = !grid->isVisible();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Header cells answer null here, so a reader never gets their table indices, which would
        // be -1 for row or column 0.
        const bool inTable = col > 0 && row > 0;
        // The cast picks the right base subobject before the pointer becomes void; with two bases,
        // a plain this could point at the wrong one.
        return type == QAccessible::TableCellInterface && inTable
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    // QAccessibleTableCellInterface, for the cells under both headers
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        return {headerCell(col, 0)};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {headerCell(0, row)}; }
    int columnIndex() const override { return col - 1; }
    int rowIndex() const override { return row - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QAccessibleInterface *headerCell(int headerCol, int headerRow) const
    {
        QAccessibleInterface *board = parent();
        // Goes through the board's child() so that header cells come from the same cached
        // interfaces as any other child.
        return board ? board->child(childIndex(headerCol, headerRow)) : nullptr;
    }

    QPointer<TStringGrid> grid;
    const int col;
    const int row;
};

} // namespace

QString TStringGridAccessible::cellName(const QString &text, int col, int row)
{
    // A reader reviewing the board line by line skips empty cells, so a queen says where it
    // stands, and a reserve cell names its column whether or not its queen is there. No colon:
    // Orca says it as a word ("Doppelpunkt").
    if (col > 0 && row > 0 && text == Queen)
        return u"Dame, Spalte %1, Zeile %2"_s.arg(col).arg(row);
    if (col > 0 && row == 0 && text == Queen)
        return u"Spalte %1 Dame in Reserve"_s.arg(col);
    if (col > 0 && row == 0 && text.isEmpty())
        return u"Spalte %1"_s.arg(col);
    // Label column texts, the corner and empty board cells pass through unchanged; an empty board
    // cell therefore has an empty name.
    return text;
}

TStringGridAccessible::TStringGridAccessible(TStringGrid *grid)
    : QAccessibleWidget(grid, QAccessible::Table)
{}

TStringGridAccessible::~TStringGridAccessible()
{
    // The cells have no QObject whose destruction would remove them from Qt's cache, so they are
    // deleted here by id. An id of 0 marks a cell that was never asked for.
    for (const QAccessible::Id id : cellIds) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
}

TStringGrid *TStringGridAccessible::grid() const
{
    return static_cast<TStringGrid *>(widget());
}

QAccessibleInterface *TStringGridAccessible::cellOf(TStringGrid *grid, int col, int row)
{
    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(grid);
    return board ? board->child(childIndex(col, row)) : nullptr;
}

QAccessibleInterface *TStringGridAccessible::gridCell(int col, int row) const
{
    // Must come before the array access below, since a column of 9 would otherwise land on the
    // next row's first cell.
    if (col < 0 || col >= Cols || row < 0 || row >= Rows)
        return nullptr;
    // A reference, so that the id assigned below is stored in the array and the next request finds
    // the same interface.
    QAccessible::Id &id = cellIds[static_cast<std::size_t>(childIndex(col, row))];
    if (id == 0) {
        // Qt's cache takes the interface over and deletes it with its id.
        id = QAccessible::registerAccessibleInterface(new GridCellAccessible(grid(), col, row));
    }
    return QAccessible::accessibleInterface(id);
}

void *TStringGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TStringGridAccessible::text(QAccessible::Text type) const
{
    // A description set on the widget itself takes precedence; only without one are the queens'
    // places put into words.
    if (type == QAccessible::Description && grid()->accessibleDescription().isEmpty()) {
        const TStellung shown = accessibility::positionOnBoard(*grid());
        // A position equal to a default one counts as an empty board and gets its own phrase
        // instead of a list.
        const QString queens = shown == TStellung{}
                                   ? u"keine Dame auf dem Brett"_s
                                   : u"Damen in %1"_s.arg(accessibility::placementInWords(shown));
        return u"%1, in Reserve %2"_s.arg(queens, accessibility::reserveInWords(shown));
    }
    return QAccessibleWidget::text(type);
}

QAccessible::State TStringGridAccessible::state() const
{
    // Disabled only so that it takes no input; a reader would call it unavailable.
    QAccessible::State state = QAccessibleWidget::state();
    state.disabled = false;
    state.readOnly = true;
    return state;
}

int TStringGridAccessible::childCount() const
{
    return Cols * Rows;
}

QAccessibleInterface *TStringGridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return gridCell(index % Cols, index / Cols);
}

int TStringGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (int index = 0; index < childCount(); ++index) {
        const QAccessible::Id id = cellIds[static_cast<std::size_t>(index)];
        // Only cells already made are compared: an interface that was never handed out cannot be
        // the one asked about. Anything foreign ends in -1.
        if (id != 0 && QAccessible::accessibleInterface(id) == child)
            return index;
    }
    return -1;
}

QAccessibleInterface *TStringGridAccessible::childAt(int x, int y) const
{
    // The point arrives in screen coordinates and cellRect works in the grid's own. A point
    // outside all cell rectangles gives null.
    const QPoint at = grid()->mapFromGlobal(QPoint(x, y));
    for (int index = 0; index < childCount(); ++index) {
        if (grid()->cellRect(index % Cols, index / Cols).contains(at))
            return child(index);
    }
    return nullptr;
}

QAccessibleInterface *TStringGridAccessible::cellAt(int row, int column) const
{
    // Checked in table numbering, because column -1 would otherwise become grid column 0 and
    // return a label cell. Row 4, column 2 is grid column 3, row 5.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return gridCell(column + 1, row + 1);
}

int TStringGridAccessible::columnCount() const
{
    return Cols - 1;
}

int TStringGridAccessible::rowCount() const
{
    return Rows - 1;
}

QString TStringGridAccessible::columnDescription(int column) const
{
    // Built from the reserve row, so a column's description changes with its queen: "Spalte 3 Dame
    // in Reserve" while she waits there, "Spalte 3" when that cell is empty.
    return cellName(grid()->cell(column + 1, 0), column + 1, 0);
}

QString TStringGridAccessible::rowDescription(int row) const
{
    return grid()->cell(0, row + 1);
}
