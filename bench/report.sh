#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks and prints one table of the program's speed and size figures, with the
# machine they were taken on. Takes about five minutes, three of them the callgrind run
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
    local out="$1" runs
    runs="$(for _ in 1 2 3 4 5; do "$bench/achtdamen_bench" cycle; done)"
    echo "moves=$(field moves <<<"$runs" | head -n 1)"
    echo "moves_per_s=$(field moves_per_s <<<"$runs" | median)"
    echo "grid_paints=$(field grid_paints <<<"$runs" | head -n 1)"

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
cmake --build "$build" --parallel "$(nproc)" --target achtdamen_bench startup_probe >/dev/null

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

ir_per_move=skipped
if [ "$callgrind" = yes ]; then
    echo "Counting instructions under callgrind (about three minutes) ..." >&2
    profile="$bench/callgrind.out"
    moves="$(QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --instr-atstart=no \
        --callgrind-out-file="$profile" "$bench/achtdamen_bench" cycle 2>/dev/null | field moves)"
    total="$(callgrind_annotate "$profile" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')"
    ir_per_move="$(awk -v t="$total" -v m="$moves" 'BEGIN { printf "%.0f", t / m }')"
fi

get() { sed -n "s/^$2=//p" "$work/$1"; }
# Prints "yes" when every given value passes the awk test on v, else "NO".
meets() {
    local test="$1" v
    shift
    for v in "$@"; do
        awk -v v="$v" "BEGIN { exit !(v != \"nan\" && ($test)) }" || { echo NO; return; }
    done
    echo yes
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

model="$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo
echo "Machine: $model, $(nproc) cores; load average at the end $(cut -d' ' -f1-3 /proc/loadavg);" \
    "Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null | cut -d+ -f1)"
echo
printf '| %-58s | %-13s | %-13s | %-16s | %-4s |\n' Figure offscreen "$x_name" Target Met
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..60})" "$(printf -- '-%.0s' {1..15})" \
    "$(printf -- '-%.0s' {1..15})" "$(printf -- '-%.0s' {1..18})" "------"
row() { printf '| %-58s | %-13s | %-13s | %-16s | %-4s |\n' "$@"; }

o() { get offscreen "$1"; }
x() { get x "$1"; }
row "1 Painted moves/s, 93 Starts ($(o moves) moves), median of 5" \
    "$(o moves_per_s)" "$(x moves_per_s)" ">= 12000 offscr." "$(meets 'v >= 12000' "$(o moves_per_s)")"
row "1 Grid paints in that cycle (every move painted)" "$(o grid_paints)" "$(x grid_paints)" \
    "= moves" "$(meets "v == $(o moves)" "$(o grid_paints)" "$(x grid_paints)")"
row "1 The same with a screen reader listening, median of 3" "-" "$a11y_moves_per_s" \
    "all painted" "$(meets "v == $(o moves)" "$a11y_grid_paints")"
row "2 Instructions per move, callgrind, search only" "$ir_per_move" "-" "<= 150000" \
    "$([ "$callgrind" = yes ] && meets 'v <= 150000' "$ir_per_move" || echo -)"
row "3 CPU per wall time at move time 1000, median of 3 x 4 s" "$(o cpu_percent) %" \
    "$(x cpu_percent) %" "< 0.5 %" "$(meets 'v < 0.5' "$(o cpu_percent)" "$(x cpu_percent)")"
row "4 Move length at move time 100, median of 30 (ms)" "$(o move_median_ms)" \
    "$(x move_median_ms)" "<= 101" "$(meets 'v <= 101' "$(o move_median_ms)" "$(x move_median_ms)")"
row "4 Move length, longest of 30 (ms)" "$(o move_longest_ms)" "$(x move_longest_ms)" "<= 105" \
    "$(meets 'v <= 105' "$(o move_longest_ms)" "$(x move_longest_ms)")"
row "4 Move length, shortest of 30 (ms)" "$(o move_shortest_ms)" "$(x move_shortest_ms)" "> 100" \
    "$(meets 'v > 100' "$(o move_shortest_ms)" "$(x move_shortest_ms)")"
row "5 Abort click's wait in a pause, median of 15 (ms)" "$(o abort_median_ms)" \
    "$(x abort_median_ms)" "< 5" "$(meets 'v < 5' "$(o abort_median_ms)" "$(x abort_median_ms)")"
row "5 Abort click's wait, longest of 15 (ms)" "$(o abort_longest_ms)" "$(x abort_longest_ms)" \
    "-" "-"
row "6 Start to first painted window, median of 7 (ms)" "$(o first_paint_ms)" \
    "$(x first_paint_ms)" "<= 150" "$(meets 'v <= 150' "$(o first_paint_ms)" "$(x first_paint_ms)")"
row "6 Peak resident memory at the first frame, worst of 7" "$(mib "$(o maxrss_kb)")" \
    "$(mib "$(x maxrss_kb)")" "< 40 MiB" \
    "$(meets 'v < 40960' "$(o maxrss_kb)" "$(x maxrss_kb)")"
row "6 Peak resident memory after 93 Starts" "$(mib "$(o maxrss_cycle_kb)")" \
    "$(mib "$(x maxrss_cycle_kb)")" "< 40 MiB" \
    "$(meets 'v < 40960' "$(o maxrss_cycle_kb)" "$(x maxrss_cycle_kb)")"

echo
echo "Move time 100, offscreen: $(o move_waits) waits for 30 pauses, each waking" \
    "$(o move_wake_late_ms) ms after its time (median)."
if [ "$callgrind" = yes ] && ! awk -v v="$ir_per_move" 'BEGIN { exit !(v <= 150000) }'; then
    echo
    echo "Where the instructions go: inclusive callgrind_annotate entries, instructions per move"
    echo "(profile: $profile):"
    callgrind_annotate --inclusive=yes "$profile" 2>/dev/null | grep -vF "'2" >"$work/annotate"
    while IFS='|' read -r function what; do
        grep -F ":$function" "$work/annotate" | head -n 1 |
            awk -v m="$moves" -v f="$function" -v w="$what" \
                '{ gsub(",", "", $1); printf "%9.0f  %-40s %s\n", $1 / m, f, w }'
    done <<'EOF'
QWidgetRepaintManager::paintAndFlush()|all painting, once per move
QLineEdit::paintEvent(|the move counter, repainted whole every move
QFusionStyle::drawPrimitive(|  of it the style's line-edit frame
TStringGrid::paintEvent(|the board's changed cells
QPainter::drawStaticText(|  of it the cells' texts
TShape::paintEvent(|the lamp, antialiased, when its colour changes
QLabel::paintEvent(|"Zug-Nr.", repainted with the lamp it overlaps
TIntEdit::setNumber(|writing the counter (text layout)
TStringGrid::setCell(|writing cells
TForm1::stellungOK(|the conflict test, lamp included
EOF
fi
