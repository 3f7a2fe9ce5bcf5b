// SPDX-License-Identifier: MIT
#pragma once

namespace accessibility {

// Makes what Qt cannot describe by itself readable to assistive technology: the application
// under its display name, the board as a table, the counter as the number it shows, read whole,
// the move-time field as a spin box that takes
// a value within its range, and a top-level scroll area as the window it is. Must come before any
// of them is first queried, since Qt keeps an interface once made; the application's plain
// interface, if one was made already, is made anew.
void installAccessibleControls();

} // namespace accessibility
