// SPDX-License-Identifier: MIT
#include "Solutions.h"

#include "Positions.h"

namespace {
// Backtracks column by column, trying rows upwards from 1, so the solutions come out in
// lexicographic order without sorting.
void collectSolutions(TStellung &position, int column, QStringList &solutions)
{
    if (column > BoardSize) {
        solutions << rowsOf(position);
        return;
    }
    for (int row = 1; row <= BoardSize; ++row) {
        bool free = true;
        for (int left = 1; left < column && free; ++left)
            free = !attacks(left, position[left], column, row);
        if (!free)
            continue;
        position[column] = row;
        collectSolutions(position, column + 1, solutions);
        // All levels share one position, so the column is emptied again before the caller tries
        // its next row.
        position[column] = 0;
    }
}
} // namespace

QStringList allSolutions()
{
    TStellung empty;
    QStringList solutions;
    collectSolutions(empty, 1, solutions);
    return solutions;
}
