#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures with a preset of CMakePresets.json (default unless told) and builds into the preset's
# folder or the one given, with every target or only the one named by --target; any further
# arguments go to cmake's configure step.
# Usage: build.sh [--preset PRESET] [--target TARGET] [BUILD_DIR [CMAKE_ARGUMENT...]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset=default
target=()
while [ $# -gt 0 ]; do
    case "$1" in
    --preset)
        preset="$2"
        shift 2
        ;;
    --target)
        target=(--target "$2")
        shift 2
        ;;
    *) break ;;
    esac
done
if [ $# -gt 0 ]; then
    cmake -S "$root" --preset "$preset" -B "$1" "${@:2}" >/dev/null
    cmake --build "$1" --parallel "$(nproc)" "${target[@]}"
else
    cmake -S "$root" --preset "$preset" >/dev/null
    (cd "$root" && cmake --build --preset "$preset" --parallel "$(nproc)" "${target[@]}")
fi
