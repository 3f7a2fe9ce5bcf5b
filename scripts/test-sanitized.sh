#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds into build-sanitize/ with clang, AddressSanitizer, LeakSanitizer and UBSan, plus the fuzz
# target, and runs every test there, headless; any sanitizer report or failed assertion fails its
# test. The Debug configuration keeps Qt's assertions (Q_ASSERT) and the C library's (assert).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The preset "sanitize" of CMakePresets.json.
"$root/scripts/build.sh" --preset sanitize
cd "$root/build-sanitize"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
