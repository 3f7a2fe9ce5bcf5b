#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds into build/ (or the folder given), with every target or only the one
# named by --target; any further arguments go to cmake's configure step.
# Usage: build.sh [--target TARGET] [BUILD_DIR [CMAKE_ARGUMENT...]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target=()
if [ "${1:-}" = --target ]; then
    target=(--target "$2")
    shift 2
fi
build="${1:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${@:2}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" "${target[@]}"
