#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures with a preset of CMakePresets.json (default unless told) and builds into the preset's
# folder or the one given, with every target or only the one named by --target; any further
# arguments go to cmake's configure step.
set -euo pipefail
usage() {
    echo "usage: build.sh [--preset PRESET] [--target TARGET] [BUILD_DIR [CMAKE_ARGUMENT...]]" >&2
    exit 2
}
root="$(cd "$(dirname "$0")/.." && pwd)"
preset=default
target=()
while [ $# -gt 0 ]; do
    case "$1" in
    --preset)
        [ $# -ge 2 ] || usage
        preset="$2"
        shift 2
        ;;
    --target)
        [ $# -ge 2 ] || usage
        target=(--target "$2")
        shift 2
        ;;
    -*) usage ;;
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
