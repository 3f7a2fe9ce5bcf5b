#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks and prints one table of the program's speed and size figures, with the
# machine they were taken on, beside the floor (bench/floor_bench.cpp: the least a move must do
# on Qt Widgets) measured in the same run, and the same with the screen reader Orca listening.
# Takes about five minutes, one of them the callgrind runs
# (--no-callgrind leaves it out). Timings are medians of one run; on a shared machine compare
# them with each other rather than with another day's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bench="$build/bench"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# The value of key=... in the lines read.
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
highest() { sort -g | tail -n 1; }

# Runs every timed scenario on the platform in force and writes name=value lines to $1.
figures() {
    local out="$1" runs floor
    # Ours and the floor take turns, so that a busy moment of the machine meets both alike.
    runs="" floor=""
    for _ in 1 2 3 4 5; do
        runs+="$("$bench/achtdamen_bench" cycle)"$'\n'
        floor+="$("$bench/floor_bench" cycle)"$'\n'
    done
    echo "moves=$(field moves <<<"$runs" | head -n 1)"
    echo "moves_per_s=$(field moves_per_s <<<"$runs" | median)"
    echo "grid_paints=$(field grid_paints <<<"$runs" | head -n 1)"
    echo "allocations_per_move=$(field allocations_per_move <<<"$runs" | head -n 1)"
    echo "floor_moves=$(field moves <<<"$floor" | head -n 1)"
    echo "floor_moves_per_s=$(field moves_per_s <<<"$floor" | median)"
    echo "floor_grid_paints=$(field grid_paints <<<"$floor" | head -n 1)"
    echo "floor_allocations_per_move=$(field allocations_per_move <<<"$floor" | head -n 1)"

    runs="$(for _ in 1 2 3 4 5; do "$bench/achtdamen_bench" first; done)"
    echo "first_ms=$(field first_ms <<<"$runs" | median)"
    echo "first_moves_per_s=$(field moves_per_s <<<"$runs" | median)"

    runs="$(for _ in 1 2 3; do "$bench/achtdamen_bench" cpu 4; done)"
    echo "cpu_percent=$(field cpu_percent <<<"$runs" | median)"

    runs="$("$bench/achtdamen_bench" movelength 30)"
    for key in median_ms shortest_ms longest_ms waits wake_late_ms; do
        echo "move_$key=$(field $key <<<"$runs")"
    done

    runs="$("$bench/achtdamen_bench" abort 15)"
    echo "abort_median_ms=$(field median_ms <<<"$runs")"
    echo "abort_longest_ms=$(field longest_ms <<<"$runs")"

    runs="$(for _ in 1 2 3 4 5 6 7; do "$bench/achtdamen_bench" startup "$bench/startup_probe"; done)"
    echo "first_paint_ms=$(field first_paint_ms <<<"$runs" | median)"
    echo "maxrss_kb=$(field maxrss_kb <<<"$runs" | highest)"
    runs="$(ACHTDAMEN_PROBE_CYCLE=1 "$bench/achtdamen_bench" startup "$bench/startup_probe")"
    echo "maxrss_cycle_kb=$(field maxrss_kb <<<"$runs")"
} >"$1" 2>"$1.log"

if [ "${1:-}" = "--figures" ]; then
    figures "$2"
    exit 0
fi
callgrind=yes
[ "${1:-}" = "--no-callgrind" ] && callgrind=no

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target achtdamen_bench floor_bench startup_probe \
    >/dev/null

work="$(mktemp -d)"
# On a failed run, show what the benchmark said before it stopped.
trap 'status=$?; [ $status -eq 0 ] || cat "$work"/*.log >&2 2>/dev/null; rm -rf "$work"' EXIT

echo "Measuring offscreen ..." >&2
QT_QPA_PLATFORM=offscreen figures "$work/offscreen"
echo "Measuring in an X window ..." >&2
if [ -n "${DISPLAY:-}" ]; then
    QT_QPA_PLATFORM=xcb figures "$work/x"
    x_name="X ($DISPLAY)"
else
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --figures "$work/x"
    x_name="X (Xvfb)"
fi

# With assistive technology active every cell write is also told to it; a stand-in screen
# reader listening to every event makes Qt send them all over the accessibility bus.
echo "Measuring in an X window with a screen reader listening ..." >&2
A11Y_SESSION_SECONDS=300 "$root/scripts/a11y-session.sh" run "$root/bench/listened_cycle.sh" \
    "$bench/achtdamen_bench" 3 >"$work/a11y" 2>"$work/a11y.log"
a11y_moves_per_s="$(field moves_per_s <"$work/a11y" | median)"
a11y_grid_paints="$(field grid_paints <"$work/a11y" | head -n 1)"

# The screen reader Orca itself, under a window manager in an X window, as a blind user runs it.
echo "Measuring in an X window with Orca listening ..." >&2
A11Y_SESSION_SECONDS=300 "$root/scripts/a11y-session.sh" orca-run "$root/bench/orca_listened.sh" \
    "$bench/achtdamen_bench" 5 >"$work/orca" 2>"$work/orca.log"
orca_first_ms="$(field first_ms <"$work/orca" | median)"
orca_first_moves_per_s="$(grep first_ms "$work/orca" | field moves_per_s | median)"
orca_moves_per_s="$(grep grid_paints "$work/orca" | field moves_per_s | median)"
orca_first_deluges="$(sed -n 's/^first_deluges=//p' "$work/orca")"
orca_keys_held="$(sed -n 's/^first_keys_held_back=//p' "$work/orca")"
orca_cycle_deluges="$(sed -n 's/^cycle_deluges=//p' "$work/orca")"

get() { sed -n "s/^$2=//p" "$work/$1"; }

ir_per_move=skipped floor_ir_per_move=skipped
# Instructions per move of one benchmark's cycle, counted from the first Start to the last
# solution only: $1 the benchmark, $2 the profile to write.
instructions_per_move() {
    local moves total
    moves="$(QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --instr-atstart=no \
        --callgrind-out-file="$2" "$1" cycle 2>/dev/null | field moves)"
    total="$(callgrind_annotate "$2" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')"
    awk -v t="$total" -v m="$moves" 'BEGIN { printf "%.0f", t / m }'
}
if [ "$callgrind" = yes ]; then
    echo "Counting instructions under callgrind (about a minute) ..." >&2
    profile="$bench/callgrind.out"
    ir_per_move="$(instructions_per_move "$bench/achtdamen_bench" "$profile")"
    moves="$(get offscreen moves)"
    floor_ir_per_move="$(instructions_per_move "$bench/floor_bench" "$bench/callgrind-floor.out")"
fi

# Prints "yes" when every given value passes the awk test on v, else "NO".
meets() {
    local test="$1" v
    shift
    for v in "$@"; do
        awk -v v="$v" "BEGIN { exit !(v != \"nan\" && ($test)) }" || { echo NO; return; }
    done
    echo yes
}
# Prints "yes" when every argument is "yes", else "NO".
all() {
    local answer
    for answer in "$@"; do
        [ "$answer" = yes ] || { echo NO; return; }
    done
    echo yes
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

model="$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo
echo "Machine: $model, $(nproc) cores; load average at the end $(cut -d' ' -f1-3 /proc/loadavg);" \
    "Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null | cut -d+ -f1)"
echo
# ours / floor: the window's figure over the floor's, from the same run.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }'; }
printf '| %-58s | %-13s | %-13s | %-13s | %-40s | %-4s |\n' Figure offscreen "$x_name" \
    "ours / floor" Target Met
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..60})" "$(printf -- '-%.0s' {1..15})" \
    "$(printf -- '-%.0s' {1..15})" "$(printf -- '-%.0s' {1..15})" "$(printf -- '-%.0s' {1..42})" \
    "------"
row() { printf '| %-58s | %-13s | %-13s | %-13s | %-40s | %-4s |\n' "$@"; }

o() { get offscreen "$1"; }
x() { get x "$1"; }
speed_o="$(ratio "$(o moves_per_s)" "$(o floor_moves_per_s)")"
speed_x="$(ratio "$(x moves_per_s)" "$(x floor_moves_per_s)")"
row "1 Painted moves/s, 93 Starts ($(o moves) moves), median of 5" \
    "$(o moves_per_s)" "$(x moves_per_s)" "$speed_o / $speed_x" \
    ">= 12000 offscr.; / floor >= 0.7, X 0.85" \
    "$(all "$(meets 'v >= 12000' "$(o moves_per_s)")" "$(meets 'v >= 0.7' "$speed_o")" \
        "$(meets 'v >= 0.85' "$speed_x")")"
row "1 The floor's painted moves/s, the same moves, median of 5" \
    "$(o floor_moves_per_s)" "$(x floor_moves_per_s)" "-" "bench/floor_bench.cpp" "-"
row "1 Grid paints in that cycle (every move painted), ours" "$(o grid_paints)" \
    "$(x grid_paints)" "-" "= moves, the floor's too" \
    "$(meets "v == $(o moves)" "$(o grid_paints)" "$(x grid_paints)" "$(o floor_grid_paints)" \
        "$(x floor_grid_paints)")"
row "1 The same with a screen reader listening, median of 3" "-" "$a11y_moves_per_s" "-" \
    "all painted" "$(meets "v == $(o moves)" "$a11y_grid_paints")"
row "1 First solution at 0 ms (876 moves), median of 5 (ms)" "$(o first_ms)" \
    "$(x first_ms)" "-" "-" "-"
row "1 The same with Orca listening, median of 5 (ms)" "-" "$orca_first_ms" \
    "$(ratio "$orca_first_ms" "$(x first_ms)") x" "<= 2 x without a reader" \
    "$(meets "v <= 2 * $(x first_ms)" "$orca_first_ms")"
row "1 Its moves/s; in X with Orca / without a reader" "$(o first_moves_per_s)" \
    "$orca_first_moves_per_s / $(x first_moves_per_s)" "-" "-" "-"
row "1 Orca: deluge log lines / keys held back, those runs" "-" \
    "$orca_first_deluges / $orca_keys_held" "-" "0 / 0" \
    "$(meets 'v == 0' "$orca_first_deluges" "$orca_keys_held")"
row "1 Painted moves/s, 93 Starts, Orca listening, median of 5" "-" "$orca_moves_per_s" "-" \
    "deluge lines: $orca_cycle_deluges" "-"
ir_ratio="$(ratio "$ir_per_move" "$floor_ir_per_move")"
row "2 Instructions per move, callgrind, search only" "$ir_per_move" "-" "$ir_ratio" \
    "<= 150000; / floor <= 1.3" \
    "$([ "$callgrind" = yes ] && all "$(meets 'v <= 150000' "$ir_per_move")" \
        "$(meets 'v <= 1.3' "$ir_ratio")" || echo -)"
row "2 The floor's instructions per move" "$floor_ir_per_move" "-" "-" "-" "-"
row "2 Allocations per move (malloc, calloc, realloc)" "$(o allocations_per_move)" \
    "$(x allocations_per_move)" \
    "$(ratio "$(o allocations_per_move)" "$(o floor_allocations_per_move)") / $(ratio \
        "$(x allocations_per_move)" "$(x floor_allocations_per_move)")" \
    "floor: $(o floor_allocations_per_move) / $(x floor_allocations_per_move)" "-"
row "3 CPU per wall time at move time 1000, median of 3 x 4 s" "$(o cpu_percent) %" \
    "$(x cpu_percent) %" "-" "< 0.5 %" "$(meets 'v < 0.5' "$(o cpu_percent)" "$(x cpu_percent)")"
row "4 Move length at move time 100, median of 30 (ms)" "$(o move_median_ms)" \
    "$(x move_median_ms)" "-" "<= 101" \
    "$(meets 'v <= 101' "$(o move_median_ms)" "$(x move_median_ms)")"
row "4 Move length, longest of 30 (ms)" "$(o move_longest_ms)" "$(x move_longest_ms)" "-" \
    "<= 105" "$(meets 'v <= 105' "$(o move_longest_ms)" "$(x move_longest_ms)")"
row "4 Move length, shortest of 30 (ms)" "$(o move_shortest_ms)" "$(x move_shortest_ms)" "-" \
    "> 100" "$(meets 'v > 100' "$(o move_shortest_ms)" "$(x move_shortest_ms)")"
row "5 Abort click's wait in a pause, median of 15 (ms)" "$(o abort_median_ms)" \
    "$(x abort_median_ms)" "-" "< 5" \
    "$(meets 'v < 5' "$(o abort_median_ms)" "$(x abort_median_ms)")"
row "5 Abort click's wait, longest of 15 (ms)" "$(o abort_longest_ms)" "$(x abort_longest_ms)" \
    "-" "-" "-"
row "6 Start to first painted window, median of 7 (ms)" "$(o first_paint_ms)" \
    "$(x first_paint_ms)" "-" "<= 150" \
    "$(meets 'v <= 150' "$(o first_paint_ms)" "$(x first_paint_ms)")"
row "6 Peak resident memory at the first frame, worst of 7" "$(mib "$(o maxrss_kb)")" \
    "$(mib "$(x maxrss_kb)")" "-" "< 40 MiB" \
    "$(meets 'v < 40960' "$(o maxrss_kb)" "$(x maxrss_kb)")"
row "6 Peak resident memory after 93 Starts" "$(mib "$(o maxrss_cycle_kb)")" \
    "$(mib "$(x maxrss_cycle_kb)")" "-" "< 40 MiB" \
    "$(meets 'v < 40960' "$(o maxrss_cycle_kb)" "$(x maxrss_cycle_kb)")"

echo
echo "Move time 100, offscreen: $(o move_waits) waits for 30 pauses, each waking" \
    "$(o move_wake_late_ms) ms after its time (median)."
if [ "$callgrind" = yes ]; then
    echo
    echo "Where a move's instructions go: inclusive callgrind_annotate entries per move, the"
    echo "window's and the floor's (profiles: $profile, $bench/callgrind-floor.out):"
    # Recursive entries ('2) would count a nested call twice.
    callgrind_annotate --inclusive=yes "$profile" 2>/dev/null | grep -vF "'2" >"$work/annotate"
    callgrind_annotate --inclusive=yes "$bench/callgrind-floor.out" 2>/dev/null |
        grep -vF "'2" >"$work/annotate-floor"
    # The first (largest) entry of a function in a profile, per move; "-" where it has none.
    per_move() {
        [ "$2" = - ] && { echo -; return; }
        grep -F ":$2" "$1" | head -n 1 |
            awk -v m="$moves" '{ gsub(",", "", $1); printf "%.0f", $1 / m; found = 1 }
                END { if (!found) print "-" }'
    }
    printf '%9s %9s  %s\n' ours floor "function (ours / the floor's): what it is"
    while IFS='|' read -r function floor_function what; do
        printf '%9s %9s  %s\n' "$(per_move "$work/annotate" "$function")" \
            "$(per_move "$work/annotate-floor" "$floor_function")" "$function $what"
    done <<'EOF'
QCoreApplication::processEvents(|QCoreApplication::processEvents(|processing the messages, once
QWidgetRepaintManager::paintAndFlush()|QWidgetRepaintManager::paintAndFlush()|  all painting
QWidget::update(|QWidget::update(|  marking areas
QPainter::QPainter(|QPainter::QPainter(|  setting up each painter
TStringGrid::paintEvent(|FloorGrid::paintEvent(|  the board's changed cells
TIntEdit::paintEvent(|FloorCounter::paintEvent(|  the move counter
TShape::paintEvent(|-|  the lamp, when its colour changes
TLabel::paintEvent(|-|  "Zug-Nr.", behind the lamp
QPainter::drawStaticText(|QPainter::drawStaticText(|  all texts drawn
QPainter::fillRect(|QPainter::fillRect(|  all areas filled
TIntEdit::number()|-|reading the counter
TIntEdit::setNumber(|-|writing the counter
TSpinEdit::value()|-|reading the move time
TStringGrid::setCell(|-|writing cells
TForm1::stellungOK(|-|the conflict test, lamp included
malloc|malloc|allocating
free|free|freeing
EOF
fi
