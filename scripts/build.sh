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
# The presets build with Ninja; a folder another generator made is configured afresh rather than
# refused, once.
configure() {
    local said
    if said="$(cmake -S "$root" --preset "$preset" "$@" 2>&1 >/dev/null)"; then
        [ -z "$said" ] || printf '%s\n' "$said" >&2
    elif grep -q "Does not match the generator used previously" <<<"$said"; then
        echo "build.sh: the build folder was made with another generator; configuring it afresh" >&2
        cmake -S "$root" --preset "$preset" "$@" --fresh >/dev/null
    else
        printf '%s\n' "$said" >&2
        return 1
    fi
}
if [ $# -gt 0 ]; then
    configure -B "$1" "${@:2}"
    cmake --build "$1" --parallel "$(nproc)" "${target[@]}"
else
    configure
    (cd "$root" && cmake --build --preset "$preset" --parallel "$(nproc)" "${target[@]}")
fi
