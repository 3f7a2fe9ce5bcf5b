#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails, naming file and line, where a C++ source differs from the layout .clang-format gives it.
# Usage: format_test.sh SOURCE_ROOT
set -euo pipefail
cd "$1"
if ! command -v clang-format >/dev/null; then
    echo "clang-format is missing; scripts/setup.sh installs it" >&2
    exit 1
fi
mapfile -t sources < <(find bench fuzz packaging src tests tools -name '*.cpp' -o -name '*.h' | sort)
[ ${#sources[@]} -gt 0 ] || { echo "no sources found below $1" >&2; exit 1; }
clang-format --dry-run -Werror "${sources[@]}"
echo "${#sources[@]} files formatted as .clang-format says"
