// SPDX-License-Identifier: MIT
#include "Positions.h"

#include <cstdlib>

// Converts positions to and from row lists and judges attacks by plain arithmetic, with columns
// and rows counted from 1 and row 0 for an empty column.
TStellung positionFromRows(std::initializer_list<int> rows)
{
    TStellung position;
    int column = 1;
    for (const int row : rows)
        position[column++] = row;
    return position;
}

QString rowsOf(const TStellung &position)
{
    QString digits;
    for (int column = 1; column <= BoardSize && position[column] != 0; ++column)
        digits += QString::number(position[column]);
    return digits;
}

bool attacks(int column1, int row1, int column2, int row2)
{
    // Equal distances along rows and columns mean a diagonal: (1,1) and (3,3) lie two apart both
    // ways.
    return row1 == row2 || std::abs(row1 - row2) == std::abs(column1 - column2);
}

int newestColumn(const TStellung &position)
{
    int column = BoardSize;
    while (column > 1 && position[column] == 0)
        --column;
    return column;
}
