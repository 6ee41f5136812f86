#!/usr/bin/env bash
# Whole-process start-up of Quillmark next to two yardsticks: an empty Qt Widgets window, and the
# same window with one menu and one label (what any window that shows text pays for fonts and
# menus). For each run: wall time from the start of the process until its window is mapped and
# until the window is first painted (X Damage), and peak memory (maximum resident set size).
# Each program runs under a private X server without a window manager (scripts/display.sh) and is
# closed with Ctrl+Q.
# The three take turns, RUNS times each after one warm-up run each, so that a busy moment of the
# machine falls on all three; min, median and max are reported.
#
# Usage: scripts/measure-startup.sh [BUILD_DIR] [RUNS]     (defaults: build, 21)
# Needs: Xvfb, xdotool, /usr/bin/time (packages xvfb, xdotool, time); the first paint needs the
# timer built with libxdamage-dev.
# Targets: Quillmark's median peak memory at most 1.08 times, and its median time to the first
# paint at most 1.15 times, the one-menu-one-label window's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-21}

quillmark=$build/app/quillmark
empty=$build/bench/quillmark_empty_window
timer=$build/bench/quillmark_window_timer
if [ ! -x "$quillmark" ] || [ ! -x "$empty" ] || [ ! -x "$timer" ]; then
    cmake --build "$build" --target quillmark quillmark_empty_window quillmark_window_timer \
        -j "$(nproc)" >/dev/null
fi
for tool in Xvfb xdotool /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "measure-startup: $tool is missing" >&2; exit 2; }
done

# shellcheck source=scripts/display.sh
source scripts/display.sh
tmp=$(mktemp -d)
cleanup() {
    display_stop
    rm -rf "$tmp"
}
trap cleanup EXIT
display_start --no-wm || exit 2

# No game installation and no sound server: the same quiet start for every run.
export WINEPREFIX=$tmp/wine
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$WINEPREFIX" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# measure TITLE PROGRAM [ARGS...]: prints "<ms to window> <ms to first paint> <peak RSS in kB>".
measure() {
    local title=$1 program=$2
    shift 2
    rm -f "$tmp/mapped" "$tmp/time"
    "$timer" --timeout 30 "$title" /usr/bin/time -v -o "$tmp/time" "$program" "$@" \
        >"$tmp/mapped" 2>"$tmp/stderr" &
    local pid=$!
    while ! grep -q '^mapped' "$tmp/mapped" 2>/dev/null; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "measure-startup: $program showed no window titled \"$title\"" >&2
            cat "$tmp/stderr" >&2
            return 1
        fi
        sleep 0.02
    done
    local ms wid paint
    read -r _ ms wid paint <"$tmp/mapped"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+q
    local waited=0
    while kill -0 "$pid" 2>/dev/null; do
        sleep 0.05
        waited=$((waited + 1))
        if [ "$waited" -gt 200 ]; then
            echo "measure-startup: $program did not close on Ctrl+Q" >&2
            kill "$pid"
            return 1
        fi
    done
    wait "$pid" || { echo "measure-startup: $program failed" >&2; cat "$tmp/stderr" >&2; return 1; }
    local rss
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$tmp/time")
    echo "$ms $paint $rss"
}

# stats COLUMN FILE [DIVISOR]: "min median max" of one column.
stats() {
    cut -d' ' -f"$1" "$2" | sort -n | awk -v d="${3:-1}" '{v[NR] = $1 / d} END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f %.1f %.1f", v[1], m, v[NR]
    }'
}

measure "Empty Window" "$empty" >/dev/null
measure "Empty Window" "$empty" --text >/dev/null
measure "Quillmark 1.0" "$quillmark" >/dev/null
: >"$tmp/empty.txt"
: >"$tmp/text.txt"
: >"$tmp/quillmark.txt"
for _ in $(seq "$runs"); do
    measure "Empty Window" "$empty" >>"$tmp/empty.txt"
    measure "Empty Window" "$empty" --text >>"$tmp/text.txt"
    measure "Quillmark 1.0" "$quillmark" >>"$tmp/quillmark.txt"
done

echo "Start-up under Xvfb $DISPLAY, $runs interleaved runs each (min / median / max):"
printf '  %-24s %-22s %-22s %s\n' "" "to window (ms)" "to first paint (ms)" "peak memory (MB)"
for row in "empty window:empty" "one menu, one label:text" "Quillmark:quillmark"; do
    name=${row%%:*}
    file=$tmp/${row##*:}.txt
    printf '  %-24s %-22s %-22s %s\n' "$name" "$(stats 1 "$file" | tr ' ' /)" \
        "$(stats 2 "$file" | tr ' ' /)" "$(stats 3 "$file" 1024 | tr ' ' /)"
done

# Ratios of the medians, and of the minimums (the least disturbed runs).
ratio() { # ratio COLUMN FILE_A FILE_B: "median-ratio min-ratio"
    local a b
    a=$(stats "$1" "$2")
    b=$(stats "$1" "$3")
    awk -v a="$a" -v b="$b" 'BEGIN {
        split(a, x, " "); split(b, y, " ")
        printf "%.2f %.2f", (y[2] > 0 ? x[2] / y[2] : 0), (y[1] > 0 ? x[1] / y[1] : 0)
    }'
}
report() { # report LABEL FILE_B
    local w p m
    w=$(ratio 1 "$tmp/quillmark.txt" "$2")
    p=$(ratio 2 "$tmp/quillmark.txt" "$2")
    m=$(ratio 3 "$tmp/quillmark.txt" "$2")
    echo "  Quillmark / $1 (median, min): to window ${w/ /, }; to first paint ${p/ /, }; memory ${m/ /, }"
}
report "empty window" "$tmp/empty.txt"
report "one menu, one label" "$tmp/text.txt"
paint_ratio=$(ratio 2 "$tmp/quillmark.txt" "$tmp/text.txt" | cut -d' ' -f1)
memory_ratio=$(ratio 3 "$tmp/quillmark.txt" "$tmp/text.txt" | cut -d' ' -f1)
awk -v p="$paint_ratio" -v m="$memory_ratio" 'BEGIN {
    printf "  targets against one menu, one label: memory at most 1.08 (%s: %s), first paint at most 1.15 (%s: %s)\n", m, (m <= 1.08) ? "met" : "MISSED", p, (p > 0 && p <= 1.15) ? "met" : "MISSED"
}'
echo "  all runs (ms to window, ms to first paint, kB):"
echo "    empty:     $(tr '\n' ';' <"$tmp/empty.txt")"
echo "    text:      $(tr '\n' ';' <"$tmp/text.txt")"
echo "    Quillmark: $(tr '\n' ';' <"$tmp/quillmark.txt")"
