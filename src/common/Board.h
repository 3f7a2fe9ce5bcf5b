// SPDX-License-Identifier: MIT
#pragma once

// The chess board's side: 8 columns and 8 rows, and as many queens. The grid that shows it
// adds a reserve row and a label column.
inline constexpr int BoardSize = 8;
