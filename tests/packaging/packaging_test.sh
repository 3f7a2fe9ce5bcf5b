#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what a user's desktop and package manager get: valid desktop entry and metainfo, an
# install tree with every file in its usual place, and a .deb that carries the same files.
# Usage: packaging_test.sh validate|install|deb BUILD_DIR
set -euo pipefail
mode="$1"
build="$2"
id=io.github.achtdamen.AchtQuorinProblem
expected=(
    usr/bin/achtdamen
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
)
for size in 32 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Installs into a temporary root, as a distribution's packaging would.
install_tree() {
    DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
}

missing=0
expect_all() { # $1: file holding one path per line
    for path in "${expected[@]}"; do
        if ! grep -qx "$path" "$1"; then
            echo "missing: $path"
            missing=1
        fi
    done
    return $missing
}

case "$mode" in
validate)
    install_tree
    desktop-file-validate "$scratch/root/usr/share/applications/$id.desktop"
    appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/$id.metainfo.xml"
    # Also checks that the metainfo, desktop entry and icon agree with one another.
    appstreamcli validate-tree --no-net "$scratch/root"
    ;;
install)
    install_tree
    (cd "$scratch/root" && find . -type f | sed 's|^\./||') >"$scratch/files"
    expect_all "$scratch/files"
    [ -x "$scratch/root/usr/bin/achtdamen" ]
    ;;
deb)
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >/dev/null
    debs=("$scratch"/out/achtdamen_*.deb)
    [ -f "${debs[0]}" ]
    dpkg-deb --contents "${debs[0]}" | awk '{print $NF}' | sed 's|^\./||' >"$scratch/files"
    expect_all "$scratch/files"
    dpkg-deb --field "${debs[0]}" Depends | grep -q libqt6widgets6
    # Qt's German texts, which the program loads at start-up.
    dpkg-deb --field "${debs[0]}" Depends | grep -q qt6-translations-l10n
    ;;
*)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac
