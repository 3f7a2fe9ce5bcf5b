// SPDX-License-Identifier: MIT
#pragma once

#include "TStellung.h"

#include <vector>

// The rules of a position, without a window: what the search judges, counts and looks for.
namespace common {

// Whether two queens in different columns attack each other: on one row or one diagonal.
bool attacks(int column1, int row1, int column2, int row2);
// Whether any two queens of the position attack each other. Every pair of columns is looked at,
// to the end; a column without a queen (0) takes part in no pair.
bool hasConflict(const TStellung &position);
// The leftmost column whose queen the queen of `column` attacks, 0 for none or no queen.
int firstAttacked(const TStellung &position, int column);
// How many columns hold a queen.
int queenCount(const TStellung &position);
// The first row, from `fromRow` on, at which a queen in `column` attacks none of the queens to
// its left; BoardSize + 1 when no row is left.
int nextRow(const TStellung &position, int column, int fromRow);
// All 92 solutions, in lexicographic order of their rows, column 1 first: the order in which
// the search finds them.
const std::vector<TStellung> &solutions();
// Which of the solutions the position is, 1 to 92, or 0 for none.
int solutionNumber(const TStellung &position);

} // namespace common
