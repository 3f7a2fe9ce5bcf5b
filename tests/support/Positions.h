// SPDX-License-Identifier: MIT
#pragma once

#include "common/TStellung.h"

#include <QMetaType>
#include <QString>

#include <initializer_list>

Q_DECLARE_METATYPE(TStellung)

// The tests' own oracle of positions, with Solutions.h: written apart from src/common/Position on
// purpose and sharing no code with it, so that a fault in the program's rules cannot hide in both.

// A position from its rows, column 1 first; missing columns hold no queen.
TStellung positionFromRows(std::initializer_list<int> rows);
// The rows of a position as digits, "15863724"; empty columns at the end are left out.
QString rowsOf(const TStellung &position);
// Whether queens in two different columns attack each other: on one row or one diagonal.
bool attacks(int column1, int row1, int column2, int row2);
// The column of the newest queen, the highest one holding a queen; 1 on an empty board.
int newestColumn(const TStellung &position);
