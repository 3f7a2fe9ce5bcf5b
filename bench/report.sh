#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks and prints one table of the program's speed and size figures, with the
# machine they were taken on, beside the floor (bench/floor_bench.cpp: the least a move must do
# on Qt Widgets) measured in the same run, and the same with the screen reader Orca listening.
# Takes about nine minutes, one of them the callgrind runs (--no-callgrind leaves it out),
# four the processor time at 1000 ms with Orca listening and without a reader.
# Timings are medians of one run; on a shared machine compare them with each other rather than
# with another day's.
#   report.sh [--no-callgrind] [--strict]    --strict: exits 1 when a row's target is not met
#   report.sh --figures FILE     (internal) measures on the platform in force into FILE
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bench="$build/bench"
benchmarks=(achtdamen_bench floor_bench startup_probe)

# Each target once, for the check and for the table.
min_moves_per_s=12000      # painted moves per second, offscreen
min_speed_offscreen=0.8    # ours / floor, offscreen
min_speed_x=0.85           # ours / floor, in an X window
max_ir_per_move=150000     # instructions per move
max_ir_ratio=1.2           # ours / floor
below_cpu_percent=0.5      # CPU per wall time at move time 1000
max_move_ms=101            # median move length at move time 100
max_longest_move_ms=105    # longest of them
above_shortest_move_ms=100 # shortest of them
below_abort_ms=5           # an abort click's wait in a pause
max_first_paint_ms=150     # start to first painted window
max_unanswered_delay_ms=300 # the same under a manager that never answers the frame request, beyond
                            # the figure without a manager
below_memory_mib=40        # peak resident memory
max_orca_slowdown=2        # the first solution at 0 ms with Orca listening / without a reader
max_orca_cpu_percent=0.5   # CPU per wall time at move time 1000 with Orca listening, median of 3

# The value of KEY=... in the lines read.
value_of() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }
median_of() {
    sort -g | awk '{ v[NR] = $1 }
        END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2];
              else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
highest_of() { sort -g | tail -n 1; }

# Start to the first painted window in an X server of its own under a window manager: metacity,
# which answers the frame request before the window is mapped, and the platform test's stand-in
# that offers the request and never answers it; median of 7 each, as KEY=VALUE lines.
measure_under_window_managers() {
    local name display x_pid wm_pid runs
    local stand_in="$root/tests/Main/window_manager_stand_in.py"
    for name in metacity silent; do
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
            3>"$work/display-$name" 2>/dev/null &
        x_pid=$!
        for _ in $(seq 50); do [ -s "$work/display-$name" ] && break; sleep 0.1; done
        display=":$(cat "$work/display-$name")"
        if [ "$name" = metacity ]; then
            DISPLAY="$display" metacity >/dev/null 2>&1 &
        else
            DISPLAY="$display" /usr/bin/python3 "$stand_in" silent >/dev/null 2>&1 &
        fi
        wm_pid=$!
        for _ in $(seq 50); do
            DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
                grep -q "window id" && break
            sleep 0.1
        done
        runs="$(for _ in 1 2 3 4 5 6 7; do
            DISPLAY="$display" QT_QPA_PLATFORM=xcb "$bench/achtdamen_bench" startup \
                "$bench/startup_probe"
        done)"
        echo "${name}_first_paint_ms=$(value_of first_paint_ms <<<"$runs" | median_of)"
        echo "${name}_first_paint_size=$(value_of first_paint_size <<<"$runs" | head -n 1)"
        kill "$wm_pid" "$x_pid" 2>/dev/null || true
        wait "$wm_pid" "$x_pid" 2>/dev/null || true
    done
}

# Runs every timed scenario on the platform in force and writes KEY=VALUE lines to $1.
measure_on_platform() {
    local runs floor
    # Ours and the floor take turns, so that a busy moment of the machine meets both alike.
    runs="" floor=""
    for _ in 1 2 3 4 5; do
        runs+="$("$bench/achtdamen_bench" cycle)"$'\n'
        floor+="$("$bench/floor_bench" cycle)"$'\n'
    done
    echo "moves=$(value_of moves <<<"$runs" | head -n 1)"
    echo "moves_per_s=$(value_of moves_per_s <<<"$runs" | median_of)"
    echo "grid_paints=$(value_of grid_paints <<<"$runs" | head -n 1)"
    echo "allocations_per_move=$(value_of allocations_per_move <<<"$runs" | head -n 1)"
    echo "floor_moves=$(value_of moves <<<"$floor" | head -n 1)"
    echo "floor_moves_per_s=$(value_of moves_per_s <<<"$floor" | median_of)"
    echo "floor_grid_paints=$(value_of grid_paints <<<"$floor" | head -n 1)"
    echo "floor_allocations_per_move=$(value_of allocations_per_move <<<"$floor" | head -n 1)"

    runs="$(for _ in 1 2 3 4 5; do "$bench/achtdamen_bench" first; done)"
    echo "first_ms=$(value_of first_ms <<<"$runs" | median_of)"
    echo "first_moves_per_s=$(value_of moves_per_s <<<"$runs" | median_of)"

    runs="$(for _ in 1 2 3; do "$bench/achtdamen_bench" cpu 4; done)"
    echo "cpu_percent=$(value_of cpu_percent <<<"$runs" | median_of)"

    runs="$("$bench/achtdamen_bench" movelength 30)"
    for key in median_ms shortest_ms longest_ms waits wake_late_ms; do
        echo "move_$key=$(value_of $key <<<"$runs")"
    done

    runs="$("$bench/achtdamen_bench" abort 15)"
    echo "abort_median_ms=$(value_of median_ms <<<"$runs")"
    echo "abort_longest_ms=$(value_of longest_ms <<<"$runs")"

    runs="$(for _ in 1 2 3 4 5 6 7; do
        "$bench/achtdamen_bench" startup "$bench/startup_probe"
    done)"
    echo "first_paint_ms=$(value_of first_paint_ms <<<"$runs" | median_of)"
    echo "maxrss_kb=$(value_of maxrss_kb <<<"$runs" | highest_of)"
    runs="$(ACHTDAMEN_PROBE_CYCLE=1 "$bench/achtdamen_bench" startup "$bench/startup_probe")"
    echo "maxrss_cycle_kb=$(value_of maxrss_kb <<<"$runs")"
}

# Instructions per move of one benchmark's cycle, counted from the first Start to the last
# solution only: $1 the benchmark, $2 the profile to write.
instructions_per_move() {
    local moves total
    moves="$(QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --instr-atstart=no \
        --callgrind-out-file="$2" "$1" cycle 2>/dev/null | value_of moves)"
    total="$(callgrind_annotate "$2" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')"
    awk -v t="$total" -v m="$moves" 'BEGIN { printf "%.0f", t / m }'
}

# Prints "yes" when every value after the first two compares to the bound as the operator says
# (one of >= <= < > ==), else "NO".
compares() {
    local operator="$1" bound="$2" v
    shift 2
    for v in "$@"; do
        awk -v v="$v" -v b="$bound" -v op="$operator" 'BEGIN {
            if (v == "nan") exit 1
            if (op == ">=") exit !(v + 0 >= b + 0); if (op == "<=") exit !(v + 0 <= b + 0)
            if (op == "<") exit !(v + 0 < b + 0); if (op == ">") exit !(v + 0 > b + 0)
            exit !(v + 0 == b + 0) }' || { echo NO; return; }
    done
    echo yes
}
# Prints "yes" when every argument is "yes", else "NO".
all_yes() {
    local answer
    for answer in "$@"; do
        [ "$answer" = yes ] || { echo NO; return; }
    done
    echo yes
}
in_mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
# ours / floor: the window's figure over the floor's, from the same run.
ratio_of() {
    awk -v a="$1" -v b="$2" \
        'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }'
}
# A row of the table; the last column says whether its target is met, and a row that is not
# is remembered for --strict.
unmet=()
print_row() {
    printf '| %-58s | %-13s | %-13s | %-13s | %-40s | %-4s |\n' "$@"
    [ "${*: -1}" != NO ] || unmet+=("$1")
}
print_rule() {
    printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..60})" "$(printf -- '-%.0s' {1..15})" \
        "$(printf -- '-%.0s' {1..15})" "$(printf -- '-%.0s' {1..15})" \
        "$(printf -- '-%.0s' {1..42})" "------"
}

# A figure measured offscreen, or in the X window.
offscreen() { sed -n "s/^$1=//p" "$work/offscreen"; }
wm() { sed -n "s/^$1=//p" "$work/wm"; }
in_x() { sed -n "s/^$1=//p" "$work/x"; }

# The table, row by row. A row that holds one figure, read offscreen and in X, to one bound is
# data: "plain|label|key|operator|bound's variable|unit" ("-" for no bound). Any other row is
# the name of the function below that prints it.
table_rows=(
    row_moves_per_s
    row_floor_moves_per_s
    row_grid_paints
    row_listened
    "plain|1 First solution at 0 ms (876 moves), median of 5 (ms)|first_ms|-||"
    row_orca_first
    row_orca_first_moves
    row_orca_deluges
    row_orca_cycle
    row_instructions
    row_floor_instructions
    row_allocations
    "plain|3 CPU per wall time at move time 1000, median of 3 x 4 s|cpu_percent|<|below_cpu_percent| %"
    row_alone_cpu
    row_orca_cpu
    "plain|4 Move length at move time 100, median of 30 (ms)|move_median_ms|<=|max_move_ms|"
    "plain|4 Move length, longest of 30 (ms)|move_longest_ms|<=|max_longest_move_ms|"
    "plain|4 Move length, shortest of 30 (ms)|move_shortest_ms|>|above_shortest_move_ms|"
    "plain|5 Abort click's wait in a pause, median of 15 (ms)|abort_median_ms|<|below_abort_ms|"
    "plain|5 Abort click's wait, longest of 15 (ms)|abort_longest_ms|-||"
    "plain|6 Start to first painted window, median of 7 (ms)|first_paint_ms|<=|max_first_paint_ms|"
    row_first_paint_metacity
    row_first_paint_silent
    row_first_paint_sizes
    row_memory_first_frame
    row_memory_cycle
)

plain_row() {
    local label="$1" key="$2" operator="$3" bound_name="$4" unit="$5" target=- met=-
    if [ "$operator" != - ]; then
        target="$operator ${!bound_name}$unit"
        met="$(compares "$operator" "${!bound_name}" "$(offscreen "$key")" "$(in_x "$key")")"
    fi
    print_row "$label" "$(offscreen "$key")$unit" "$(in_x "$key")$unit" "-" "$target" "$met"
}

row_moves_per_s() {
    local speed_o speed_x
    speed_o="$(ratio_of "$(offscreen moves_per_s)" "$(offscreen floor_moves_per_s)")"
    speed_x="$(ratio_of "$(in_x moves_per_s)" "$(in_x floor_moves_per_s)")"
    print_row "1 Painted moves/s, 93 Starts ($(offscreen moves) moves), median of 5" \
        "$(offscreen moves_per_s)" "$(in_x moves_per_s)" "$speed_o / $speed_x" \
        ">= $min_moves_per_s offscr.; / floor >= $min_speed_offscreen, X $min_speed_x" \
        "$(all_yes "$(compares '>=' "$min_moves_per_s" "$(offscreen moves_per_s)")" \
            "$(compares '>=' "$min_speed_offscreen" "$speed_o")" \
            "$(compares '>=' "$min_speed_x" "$speed_x")")"
}
row_floor_moves_per_s() {
    print_row "1 The floor's painted moves/s, the same moves, median of 5" \
        "$(offscreen floor_moves_per_s)" "$(in_x floor_moves_per_s)" "-" "bench/floor_bench.cpp" "-"
}
row_grid_paints() {
    print_row "1 Grid paints in that cycle (every move painted), ours" "$(offscreen grid_paints)" \
        "$(in_x grid_paints)" "-" "= moves, the floor's too" \
        "$(compares '==' "$(offscreen moves)" "$(offscreen grid_paints)" "$(in_x grid_paints)" \
            "$(offscreen floor_grid_paints)" "$(in_x floor_grid_paints)")"
}
row_listened() {
    print_row "1 The same with a screen reader listening, median of 3" "-" "$a11y_moves_per_s" "-" \
        "all painted" "$(compares '==' "$(offscreen moves)" "$a11y_grid_paints")"
}
row_orca_first() {
    print_row "1 The same with Orca listening, median of 5 (ms)" "-" "$orca_first_ms" \
        "$(ratio_of "$orca_first_ms" "$(in_x first_ms)") x" \
        "<= $max_orca_slowdown x without a reader" \
        "$(compares '<=' "$(awk -v f="$max_orca_slowdown" -v x="$(in_x first_ms)" \
            'BEGIN { print f * x }')" "$orca_first_ms")"
}
row_orca_first_moves() {
    print_row "1 Its moves/s; in X with Orca / without a reader" "$(offscreen first_moves_per_s)" \
        "$orca_first_moves_per_s / $(in_x first_moves_per_s)" "-" "-" "-"
}
row_orca_deluges() {
    print_row "1 Orca: deluge log lines / keys held back, those runs" "-" \
        "$orca_first_deluges / $orca_keys_held" "-" "0 / 0" \
        "$(compares '==' 0 "$orca_first_deluges" "$orca_keys_held")"
}
row_orca_cycle() {
    print_row "1 Painted moves/s, 93 Starts, Orca listening, median of 5" "-" "$orca_moves_per_s" \
        "-" "deluge lines: $orca_cycle_deluges" "-"
}
row_instructions() {
    local ir_ratio
    ir_ratio="$(ratio_of "$ir_per_move" "$floor_ir_per_move")"
    print_row "2 Instructions per move, callgrind, search only" "$ir_per_move" "-" "$ir_ratio" \
        "<= $max_ir_per_move; / floor <= $max_ir_ratio" \
        "$([ "$callgrind" = yes ] && all_yes "$(compares '<=' "$max_ir_per_move" "$ir_per_move")" \
            "$(compares '<=' "$max_ir_ratio" "$ir_ratio")" || echo -)"
}
row_floor_instructions() {
    print_row "2 The floor's instructions per move" "$floor_ir_per_move" "-" "-" "-" "-"
}
row_allocations() {
    local allocations_o allocations_x
    allocations_o="$(ratio_of "$(offscreen allocations_per_move)" \
        "$(offscreen floor_allocations_per_move)")"
    allocations_x="$(ratio_of "$(in_x allocations_per_move)" "$(in_x floor_allocations_per_move)")"
    print_row "2 Allocations per move (malloc, calloc, realloc)" \
        "$(offscreen allocations_per_move)" "$(in_x allocations_per_move)" \
        "$allocations_o / $allocations_x" \
        "floor: $(offscreen floor_allocations_per_move) / $(in_x floor_allocations_per_move)" "-"
}
row_alone_cpu() {
    print_row "3 The same, the window alone, no reader, median of 3 x 60 s" "-" \
        "$alone_cpu_percent %" "-" "-" "-"
}
row_orca_cpu() {
    print_row "3 The same with Orca as a user runs it, 3 x 60 s; Orca" "-" \
        "$orca_cpu_percent % / $orca_own_cpu_percent %" \
        "$(ratio_of "$orca_cpu_percent" "$alone_cpu_percent") x" "<= $max_orca_cpu_percent %" \
        "$(compares '<=' "$max_orca_cpu_percent" "$orca_cpu_percent")"
}
row_first_paint_metacity() {
    print_row "6 The same under metacity, answering the frame request" "-" \
        "$(wm metacity_first_paint_ms)" "-" "<= $max_first_paint_ms" \
        "$(compares '<=' "$max_first_paint_ms" "$(wm metacity_first_paint_ms)")"
}
row_first_paint_silent() {
    print_row "6 The same, a manager offering it and never answering" "-" \
        "$(wm silent_first_paint_ms)" "-" "<= none + $max_unanswered_delay_ms" \
        "$(compares '<=' "$(awk -v d="$max_unanswered_delay_ms" -v x="$(in_x first_paint_ms)" \
            'BEGIN { print d + x }')" "$(wm silent_first_paint_ms)")"
}
row_first_paint_sizes() {
    print_row "6 First painted window's inside: metacity / never answering" "-" \
        "$(wm metacity_first_paint_size) / $(wm silent_first_paint_size)" "-" "398x263 / 398x300" \
        "$(all_yes "$([ "$(wm metacity_first_paint_size)" = 398x263 ] && echo yes || echo no)" \
            "$([ "$(wm silent_first_paint_size)" = 398x300 ] && echo yes || echo no)")"
}
row_memory_first_frame() {
    print_row "6 Peak resident memory at the first frame, worst of 7" \
        "$(in_mib "$(offscreen maxrss_kb)")" "$(in_mib "$(in_x maxrss_kb)")" "-" \
        "< $below_memory_mib MiB" \
        "$(compares '<' $((below_memory_mib * 1024)) "$(offscreen maxrss_kb)" "$(in_x maxrss_kb)")"
}
row_memory_cycle() {
    print_row "6 Peak resident memory after 93 Starts" "$(in_mib "$(offscreen maxrss_cycle_kb)")" \
        "$(in_mib "$(in_x maxrss_cycle_kb)")" "-" "< $below_memory_mib MiB" \
        "$(compares '<' $((below_memory_mib * 1024)) "$(offscreen maxrss_cycle_kb)" \
            "$(in_x maxrss_cycle_kb)")"
}

print_table() {
    local row label key operator bound unit
    print_row Figure offscreen "$x_name" "ours / floor" Target Met
    print_rule
    for row in "${table_rows[@]}"; do
        if [[ "$row" == plain\|* ]]; then
            IFS='|' read -r _ label key operator bound unit <<<"$row"
            plain_row "$label" "$key" "$operator" "$bound" "$unit"
        else
            "$row"
        fi
    done
}

# The functions whose share of a move the report lists: ours, the floor's counterpart ("-" for
# none), and what it is.
annotated=(
    "QCoreApplication::processEvents(|QCoreApplication::processEvents(|processing the messages,\
 once"
    "QWidgetRepaintManager::paintAndFlush()|QWidgetRepaintManager::paintAndFlush()|  all painting"
    "QWidget::update(|QWidget::update(|  marking areas"
    "QPainter::QPainter(|QPainter::QPainter(|  setting up each painter"
    "TStringGrid::paintEvent(|FloorGrid::paintEvent(|  the board's changed cells"
    "TIntEdit::paintEvent(|FloorCounter::paintEvent(|  the move counter"
    "TShape::paintEvent(|-|  the lamp, when its colour changes"
    "TLabel::paintEvent(|-|  \"Zug-Nr.\", behind the lamp"
    "QPainter::drawStaticText(|QPainter::drawStaticText(|  all texts drawn"
    "QPainter::fillRect(|QPainter::fillRect(|  all areas filled"
    "TIntEdit::number()|-|reading the counter"
    "TIntEdit::setNumber(|-|writing the counter"
    "TSpinEdit::value()|-|reading the move time"
    "TStringGrid::setCell(|-|writing cells"
    "TForm1::stellungOK(|-|the conflict test, lamp included"
    "malloc|malloc|allocating"
    "free|free|freeing"
)

# The first (largest) entry of a function in an annotated profile, per move; "-" where it has
# none: $1 the annotation, $2 the function.
share_per_move() {
    [ "$2" = - ] && { echo -; return; }
    grep -F ":$2" "$1" | head -n 1 |
        awk -v m="$moves" '{ gsub(",", "", $1); printf "%.0f", $1 / m; found = 1 }
            END { if (!found) print "-" }'
}

print_where_instructions_go() {
    local entry function floor_function what
    echo
    echo "Where a move's instructions go: inclusive callgrind_annotate entries per move, the"
    echo "window's and the floor's (profiles: $profile, $floor_profile):"
    # Recursive entries ('2) would count a nested call twice.
    callgrind_annotate --inclusive=yes "$profile" 2>/dev/null | grep -vF "'2" >"$work/annotate"
    callgrind_annotate --inclusive=yes "$floor_profile" 2>/dev/null |
        grep -vF "'2" >"$work/annotate-floor"
    printf '%9s %9s  %s\n' ours floor "function (ours / the floor's): what it is"
    for entry in "${annotated[@]}"; do
        IFS='|' read -r function floor_function what <<<"$entry"
        printf '%9s %9s  %s\n' "$(share_per_move "$work/annotate" "$function")" \
            "$(share_per_move "$work/annotate-floor" "$floor_function")" "$function $what"
    done
}

if [ "${1:-}" = "--figures" ]; then
    measure_on_platform >"$2" 2>"$2.log"
    exit 0
fi
callgrind=yes strict=no
for option in "$@"; do
    case "$option" in
    --no-callgrind) callgrind=no ;;
    --strict) strict=yes ;;
    *) echo "usage: report.sh [--no-callgrind] [--strict]" >&2 && exit 2 ;;
    esac
done

work="$(mktemp -d)"
# Qt wants a runtime folder of the user's own; one made here goes with the rest.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
# On a failed run, show what the benchmark said before it stopped.
trap 'status=$?; [ $status -eq 0 ] || cat "$work"/*.log >&2 2>/dev/null; rm -rf "$work"' EXIT

"$root/scripts/setup.sh"
cmake -S "$root" --preset default -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${benchmarks[@]}" >/dev/null

echo "Measuring offscreen ..." >&2
QT_QPA_PLATFORM=offscreen measure_on_platform >"$work/offscreen" 2>"$work/offscreen.log"
echo "Measuring in an X window ..." >&2
if [ -n "${DISPLAY:-}" ]; then
    QT_QPA_PLATFORM=xcb measure_on_platform >"$work/x" 2>"$work/x.log"
    x_name="X ($DISPLAY)"
else
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --figures "$work/x"
    x_name="X (Xvfb)"
fi

echo "Measuring under window managers, each in an X server of its own ..." >&2
measure_under_window_managers >"$work/wm" 2>"$work/wm.log"

# With assistive technology active every cell write is also told to it; a stand-in screen
# reader listening to every event makes Qt send them all over the accessibility bus.
echo "Measuring in an X window with a screen reader listening ..." >&2
A11Y_SESSION_SECONDS=300 "$root/tests/support/a11y-session.sh" run "$root/bench/listened_cycle.sh" \
    "$bench/achtdamen_bench" 3 >"$work/a11y" 2>"$work/a11y.log"
a11y_moves_per_s="$(value_of moves_per_s <"$work/a11y" | median_of)"
a11y_grid_paints="$(value_of grid_paints <"$work/a11y" | head -n 1)"

# The screen reader Orca itself, under a window manager in an X window, as a blind user runs it.
echo "Measuring in an X window with Orca listening ..." >&2
A11Y_SESSION_SECONDS=300 "$root/tests/support/a11y-session.sh" orca-run "$root/bench/orca_listened.sh" \
    "$bench/achtdamen_bench" 5 >"$work/orca" 2>"$work/orca.log"
orca_first_ms="$(value_of first_ms <"$work/orca" | median_of)"
orca_first_moves_per_s="$(grep first_ms "$work/orca" | value_of moves_per_s | median_of)"
orca_moves_per_s="$(grep grid_paints "$work/orca" | value_of moves_per_s | median_of)"
orca_first_deluges="$(sed -n 's/^first_deluges=//p' "$work/orca")"
orca_keys_held="$(sed -n 's/^first_keys_held_back=//p' "$work/orca")"
orca_cycle_deluges="$(sed -n 's/^cycle_deluges=//p' "$work/orca")"

# A minute of the search at 1000 ms in the program itself, with Orca run as a user runs it,
# without its debug log, which costs both of them work of its own.
echo "Measuring the processor time at 1000 ms with Orca listening (three minutes) ..." >&2
for _ in 1 2 3; do
    A11Y_ORCA_QUIET=1 ORCA_CPU_SECONDS=60 A11Y_SESSION_SECONDS=120 \
        "$root/tests/support/a11y-session.sh" orca "$build/src/achtdamen" "$root/bench/cpu_listened.py"
done >"$work/orca_cpu" 2>"$work/orca_cpu.log" ||
    { echo "report.sh: the measurement with Orca failed:" >&2; cat "$work/orca_cpu" "$work/orca_cpu.log" >&2; }
orca_cpu_percent="$(value_of cpu_program <"$work/orca_cpu" | median_of)"
orca_own_cpu_percent="$(value_of cpu_orca <"$work/orca_cpu" | median_of)"

# The same minute without a reader, the window alone in an X server of its own; the three runs
# side by side, as each counts only its own program's time.
echo "Measuring the processor time at 1000 ms without a reader (a minute) ..." >&2
alone=()
for run in 1 2 3; do
    ORCA_CPU_SECONDS=60 "$root/bench/cpu_alone.sh" "$build/src/achtdamen" \
        >"$work/alone_cpu.$run" 2>"$work/alone_cpu.$run.log" &
    alone+=($!)
done
for pid in "${alone[@]}"; do
    wait "$pid" || echo "report.sh: a measurement without a reader failed" >&2
done
alone_cpu_percent="$(cat "$work"/alone_cpu.[123] | value_of cpu_program | median_of)"

ir_per_move=skipped floor_ir_per_move=skipped
profile="$bench/callgrind.out"
floor_profile="$bench/callgrind-floor.out"
if [ "$callgrind" = yes ]; then
    echo "Counting instructions under callgrind (about a minute) ..." >&2
    ir_per_move="$(instructions_per_move "$bench/achtdamen_bench" "$profile")"
    moves="$(offscreen moves)"
    floor_ir_per_move="$(instructions_per_move "$bench/floor_bench" "$floor_profile")"
fi

model="$(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo
echo "Machine: $model, $(nproc) cores; load average at the end $(cut -d' ' -f1-3 /proc/loadavg);" \
    "Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null | cut -d+ -f1)"
echo
print_table

echo
echo "Move time 100, offscreen: $(offscreen move_waits) waits for 30 pauses, each waking" \
    "$(offscreen move_wake_late_ms) ms after its time (median)."
if [ "$callgrind" = yes ]; then
    print_where_instructions_go
fi
if [ "$strict" = yes ] && [ ${#unmet[@]} -gt 0 ]; then
    echo
    echo "Not met:"
    printf '  %s\n' "${unmet[@]}"
    # The figures were all taken; the logs of the runs say nothing more.
    rm -f "$work"/*.log
    exit 1
fi
