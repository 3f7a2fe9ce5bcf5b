// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// Apart from src/common/Position on purpose, as Positions.h says.
// All 92 solutions as rows, in lexicographic order, found by plain recursion without the window.
QStringList allSolutions();
