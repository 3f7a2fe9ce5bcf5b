// SPDX-License-Identifier: MIT
#pragma once

#include "controls/TStringGrid.h"

#include <QAccessibleTableInterface>
#include <QAccessibleWidget>

#include <array>

// The board as assistive technology reads it: a table of 8 x 8 cells, a queen's named with its
// place ("Dame, Spalte 3, Zeile 5"), an empty one with nothing, headed by the reserve row
// ("Spalte 3 Dame in Reserve" or "Spalte 3") and the label column ("1" to "8"), as Qt's own
// tables are (the headers are children before the cells, not counted in the rows and
// columns). Its description says where the queens stand, in words. It takes no input, and says
// so as a read-only table rather than as an unavailable one.
class TStringGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TStringGridAccessible(TStringGrid *grid);
    ~TStringGridAccessible() override;

    // The interface of the grid's cell (col, row), headers included, or null outside the grid.
    static QAccessibleInterface *cellOf(TStringGrid *grid, int col, int row);
    // What a cell holding the text says to assistive technology.
    static QString cellName(const QString &text, int col, int row);

    // QAccessibleInterface
    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    int columnCount() const override;
    QString columnDescription(int column) const override;
    int selectedColumnCount() const override { return 0; }
    int rowCount() const override;
    QString rowDescription(int row) const override;
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    TStringGrid *grid() const;
    // The interface of a grid cell, (0, 0) to (8, 8), made when first asked for.
    QAccessibleInterface *gridCell(int col, int row) const;

    // Ids in Qt's interface cache, which owns the cells' interfaces; 0 until first asked for.
    mutable std::array<QAccessible::Id, TStringGrid::ColCount * TStringGrid::RowCount> cellIds{};
};
