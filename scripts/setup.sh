#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing, for one of three purposes:
#   setup.sh program      building and running the program (what ./run.sh needs)
#   setup.sh package      the program and its Debian package (what cpack -G DEB needs)
#   setup.sh [everything] the program plus everything testing, packaging and benchmarking need
set -euo pipefail

program_packages=(
    build-essential cmake ninja-build
    qt6-base-dev libgl-dev libxcb1-dev
    qt6-qpa-plugins qt6-wayland qt6-translations-l10n
)
# CPack's Debian generator finds the package's library dependencies with file and dpkg-shlibdeps.
package_packages=(dpkg-dev file)
test_packages=(
    fonts-dejavu-core
    xvfb xauth xdotool
    metacity openbox x11-utils
    # kwin on X with its usual frame, and the stand-in window managers of the platform test.
    kwin-x11 kwin-style-breeze python3-xlib
    # Qt draws a window's frame on Wayland only where an EGL driver answers.
    weston libegl-mesa0
    valgrind
    at-spi2-core dbus-daemon python3-pyatspi
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng openbox
    # Speech played in real time to a sink that goes nowhere, in a German locale built on the fly.
    pulseaudio locales
    desktop-file-utils appstream
    lintian man-db
    clang-format
    clang-14 libclang-rt-14-dev llvm-14
)

case "${1:-everything}" in
program) packages=("${program_packages[@]}") ;;
package) packages=("${program_packages[@]}" "${package_packages[@]}") ;;
everything) packages=("${program_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: setup.sh [program|package|everything]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
