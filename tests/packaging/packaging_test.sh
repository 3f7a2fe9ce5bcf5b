#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what a user's desktop and package manager get: valid desktop entry and metainfo, a
# manual page that reads right in the C locale's ASCII too, an install tree with every file in
# its usual place, stripped, and complete after building only the program, a .deb that carries
# the same files, and a .deb that lintian, Debian's package checker, accepts.
# Usage: packaging_test.sh validate|install|deb|lintian BUILD_DIR APP_ID CONFIG
set -euo pipefail
mode="$1"
build="$2"
id="$3"
config="$4" # the configuration tested, of the several a multi-config build holds
expected=(
    usr/bin/achtdamen
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    usr/share/man/man6/achtdamen.6.gz
    usr/share/doc/achtdamen/copyright
    usr/share/doc/achtdamen/changelog.gz
)
for size in 32 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Installs into a temporary root, as a distribution's packaging would; any further arguments go
# to cmake --install.
install_tree() {
    DESTDIR="$scratch/root" cmake --install "$build" --config "$config" --prefix /usr "$@" >/dev/null
}

# Builds the .deb into the scratch folder and names it in $deb.
build_deb() {
    cpack --config "$build/CPackConfig.cmake" -C "$config" -G DEB -B "$scratch/out" >/dev/null
    local debs=("$scratch"/out/achtdamen_*.deb)
    deb="${debs[0]}"
    [ -f "$deb" ]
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
    # Software centres show the licence from here; appstreamcli does not ask for it.
    grep -q '<project_license>MIT</project_license>' \
        "$scratch/root/usr/share/metainfo/$id.metainfo.xml"
    # The manual page as lintian reads it; man reports groff's complaints on stderr only.
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$scratch/root/usr/share/man/man6/achtdamen.6.gz" >/dev/null 2>"$scratch/man-warnings"
    if [ -s "$scratch/man-warnings" ]; then
        cat "$scratch/man-warnings"
        exit 1
    fi
    # In the C locale man writes ASCII: every word with an umlaut or sharp s reads as German
    # writes it without them, not with the dots dropped.
    page="$scratch/root/usr/share/man/man6/achtdamen.6.gz"
    LC_ALL=C MANWIDTH=80 man -l "$page" >"$scratch/man-ascii"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" |
        LC_ALL=C.UTF-8 grep -o '[[:alpha:]]*[äöüÄÖÜß][[:alpha:]]*' |
        sed -e 's/ä/ae/g; s/ö/oe/g; s/ü/ue/g; s/Ä/Ae/g; s/Ö/Oe/g; s/Ü/UE/g; s/ß/ss/g' |
        sort -u >"$scratch/man-words"
    [ -s "$scratch/man-words" ]
    while read -r word; do
        grep -qF "$word" "$scratch/man-ascii" || { echo "man in the C locale lacks: $word"; missing=1; }
    done <"$scratch/man-words"
    [ "$missing" -eq 0 ]
    ;;
install)
    # As the README installs: stripped, like the package's program.
    install_tree --strip
    (cd "$scratch/root" && find . -type f | sed 's|^\./||') >"$scratch/files"
    expect_all "$scratch/files"
    [ -x "$scratch/root/usr/bin/achtdamen" ]
    sections="$(readelf --section-headers --wide "$scratch/root/usr/bin/achtdamen")"
    for section in .debug_info .symtab .comment; do
        if grep -qF " $section " <<<"$sections"; then
            echo "usr/bin/achtdamen is installed with its $section section"
            missing=1
        fi
    done
    # ./run.sh builds only the program's target; an install after it needs the icons and the
    # compressed pages too, so building that target must make them.
    if [ -f "$build/build.ninja" ]; then
        ninja -C "$build" -t commands achtdamen >"$scratch/commands"
        made=("--keep achtdamen.6" "--keep changelog")
        for size in 32 64 128 256; do
            made+=("icons/hicolor/${size}x${size}/apps/$id.png")
        done
        for file in "${made[@]}"; do
            grep -qF -- "$file" "$scratch/commands" ||
                { echo "building achtdamen alone does not make: $file"; missing=1; }
        done
    fi
    [ "$missing" -eq 0 ]
    ;;
deb)
    build_deb
    dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$scratch/files"
    expect_all "$scratch/files"
    dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6
    # Qt's German texts, which the program loads at start-up.
    dpkg-deb --field "$deb" Depends | grep -q qt6-translations-l10n
    # The changelog's latest entry is the release being packaged.
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/achtdamen/changelog.gz |
        gunzip >"$scratch/changelog"
    logged="$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)"
    packaged="$(dpkg-deb --field "$deb" Version)"
    if [ "$logged" != "$packaged" ]; then
        echo "changelog's latest version $logged, package's $packaged"
        exit 1
    fi
    ;;
lintian)
    build_deb
    # Informational tags that stay, each with why; any other tag fails the test.
    accepted=(
        # The manual page is German; lintian's spelling list is English, where it would be
        # "Program".
        "typo-in-manual-page Programm Program"
    )
    # With --fail-on none only lintian's own failure sets its exit status; the tags decide here.
    if ! lintian -EvIL +pedantic --fail-on none "$deb" >"$scratch/lintian" 2>&1; then
        cat "$scratch/lintian"
        exit 1
    fi
    grep -E '^[EWIPXO]: ' "$scratch/lintian" >"$scratch/tags" || true
    for tag in "${accepted[@]}"; do
        grep -vF "I: achtdamen: $tag " "$scratch/tags" >"$scratch/left" || true
        mv "$scratch/left" "$scratch/tags"
    done
    if [ -s "$scratch/tags" ]; then
        echo "lintian's tags beyond those accepted:"
        cat "$scratch/tags"
        exit 1
    fi
    # Lintian looks for RELRO, immediate binding, PIE and fortified calls, but not for the stack
    # protector, whose failure handler a protected binary imports.
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/achtdamen >"$scratch/achtdamen"
    readelf --dyn-syms --wide "$scratch/achtdamen" >"$scratch/symbols"
    if ! grep -q ' __stack_chk_fail\b' "$scratch/symbols"; then
        echo "usr/bin/achtdamen is built without the stack protector"
        exit 1
    fi
    ;;
*)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac
