// SPDX-License-Identifier: MIT
#pragma once

// Makes DejaVu Sans, which scripts/setup.sh installs, the application's font, so that tests of
// text sizes and pictures measure the font they were written for; false if it is missing.
bool useDejaVuSans();
