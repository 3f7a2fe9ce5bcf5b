// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// All 92 solutions as rows, in lexicographic order, found by plain recursion without the window.
QStringList allSolutions();
