#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing, for one of four purposes:
#   setup.sh program      building and running the program (what ./run.sh needs)
#   setup.sh package      the program and its Debian package (what cpack -G DEB needs)
#   setup.sh build        everything built in build/ and build-sanitize/ (before the tests run)
#   setup.sh [everything] the program plus everything testing, packaging and benchmarking need
#   setup.sh --check PURPOSE  installs nothing; exits 1 when a package of that purpose is missing
set -euo pipefail
check_only=false
if [ "${1:-}" = --check ]; then
    check_only=true
    shift
fi

program_packages=(
    build-essential cmake ninja-build
    qt6-base-dev libgl-dev libxcb1-dev libxcb-xkb-dev
    qt6-qpa-plugins qt6-wayland qt6-translations-l10n
)
# CPack's Debian generator finds the package's library dependencies with file and dpkg-shlibdeps.
package_packages=(dpkg-dev file)
# The benchmarks with callgrind's header, and the sanitizer build with clang's runtime.
build_packages=(valgrind clang-14 libclang-rt-14-dev llvm-14)
test_packages=(
    fonts-dejavu-core
    xvfb xauth xdotool x11-xserver-utils xclip
    metacity openbox x11-utils
    # kwin on X with its usual frame, and the stand-in window managers of the platform test.
    kwin-x11 kwin-style-breeze python3-xlib
    # Qt draws a window's frame on Wayland only where an EGL driver answers.
    weston libegl-mesa0
    at-spi2-core dbus-daemon python3-pyatspi
    # The stand-in registry of the key test.
    python3-gi
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng openbox
    # Speech played in real time to a sink that goes nowhere, in a German locale built on the fly.
    pulseaudio locales
    desktop-file-utils appstream
    lintian man-db
    clang-format
)

case "${1:-everything}" in
program) packages=("${program_packages[@]}") ;;
package) packages=("${program_packages[@]}" "${package_packages[@]}") ;;
build) packages=("${program_packages[@]}" "${package_packages[@]}" "${build_packages[@]}") ;;
everything)
    packages=("${program_packages[@]}" "${package_packages[@]}" "${build_packages[@]}"
        "${test_packages[@]}")
    ;;
*)
    echo "usage: setup.sh [program|package|build|everything]" >&2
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
"$check_only" && exit 1

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
