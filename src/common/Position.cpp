// SPDX-License-Identifier: MIT
#include "Position.h"

#include <algorithm>

namespace {
// Fills `position` from `column` on, row by row, so that solutions come in lexicographic order.
void collectSolutions(TStellung &position, int column, std::vector<TStellung> &found)
{
    // Backtracking: each free row is tried with all completions to its right before the next row
    // is taken. nextRow() looks only to the left, so entries further right cannot disturb it.
    for (int row = common::nextRow(position, column, 1); row <= BoardSize;
         row = common::nextRow(position, column, row + 1)) {
        position[column] = row;
        if (column == BoardSize)
            found.push_back(position);
        else
            collectSolutions(position, column + 1, found);
    }
    // Hands the column back empty once its rows run out.
    position[column] = 0;
}
} // namespace

bool common::attacks(int column1, int row1, int column2, int row2)
{
    // The two differences cover the two diagonal directions: column 1, row 5 and column 4, row 2
    // meet through 5 - 2 == 4 - 1. A shared column is not detected.
    return row1 == row2 || row1 - row2 == column1 - column2 || row1 - row2 == column2 - column1;
}

bool common::hasConflict(const TStellung &position)
{
    bool conflict = false;
    for (int i = 1; i < BoardSize; ++i) {
        for (int j = i + 1; j <= BoardSize; ++j) {
            if (!conflict && position[i] != 0 && position[j] != 0)
                conflict = attacks(i, position[i], j, position[j]);
        }
    }
    return conflict;
}

int common::firstAttacked(const TStellung &position, int column)
{
    const int row = position[column];
    for (int left = 1; row != 0 && left < column; ++left) {
        if (position[left] != 0 && attacks(left, position[left], column, row))
            return left;
    }
    return 0;
}

int common::queenCount(const TStellung &position)
{
    return static_cast<int>(std::count_if(position.zeilen.begin(), position.zeilen.end(),
                                          [](std::int32_t row) { return row != 0; }));
}

int common::nextRow(const TStellung &position, int column, int fromRow)
{
    // A start beyond the board skips the loop, so collectSolutions() can pass row + 1 even after
    // the last row.
    for (int row = std::max(fromRow, 1); row <= BoardSize; ++row) {
        bool free = true;
        // With rows 1 and 5 in columns 1 and 2, column 3 searched from row 3 rejects 3 to 6 and
        // returns 7.
        for (int left = 1; left < column && free; ++left)
            free = position[left] == 0 || !attacks(left, position[left], column, row);
        if (free)
            return row;
    }
    return BoardSize + 1;
}

const std::vector<TStellung> &common::solutions()
{
    // Searched once, at the first call; the static keeps the returned reference valid afterwards.
    static const std::vector<TStellung> all = [] {
        std::vector<TStellung> found;
        TStellung position;
        collectSolutions(position, 1, found);
        return found;
    }();
    return all;
}

int common::solutionNumber(const TStellung &position)
{
    const std::vector<TStellung> &all = solutions();
    // A position with an empty column matches nothing, since only full boards are stored.
    const auto found = std::find(all.begin(), all.end(), position);
    return found == all.end() ? 0 : static_cast<int>(found - all.begin()) + 1;
}
