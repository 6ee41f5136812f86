#!/usr/bin/env bash
# Whole-process start-up of Quillmark next to an empty Qt Widgets window: wall time from the
# start of the process until its window is mapped, and peak memory (maximum resident set size).
# Each program runs under a private X server without a window manager, is closed with Ctrl+Q,
# and is measured RUNS times (after one warm-up run each); medians are reported.
#
# Usage: scripts/measure-startup.sh [BUILD_DIR] [RUNS]     (defaults: build, 7)
# Needs: Xvfb, xdotool, /usr/bin/time (packages xvfb, xdotool, time).
# Target: Quillmark's peak memory at most 1.2 times the empty window's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}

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

tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# A display of our own: the first free number from 97.
display=""
for n in $(seq 97 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "measure-startup: no free X display number" >&2; exit 2; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "measure-startup: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 2; }

# No game installation and no sound server: the same quiet start for every run.
export WINEPREFIX=$tmp/wine
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$WINEPREFIX" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# measure TITLE PROGRAM [ARGS...]: prints "<ms to window> <peak RSS in kB>".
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
    local ms wid
    read -r _ ms wid <"$tmp/mapped"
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
    echo "$ms $rss"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# The runs take turns, so that a busy moment of the machine spreads over all three.
measure "Empty Window" "$empty" >/dev/null
measure "Quillmark 1.0" "$quillmark" >/dev/null
: >"$tmp/empty.txt"
: >"$tmp/text.txt"
: >"$tmp/quillmark.txt"
for _ in $(seq "$runs"); do
    measure "Empty Window" "$empty" >>"$tmp/empty.txt"
    measure "Empty Window" "$empty" --text >>"$tmp/text.txt"
    measure "Quillmark 1.0" "$quillmark" >>"$tmp/quillmark.txt"
done

e_ms=$(cut -d' ' -f1 "$tmp/empty.txt" | median)
e_kb=$(cut -d' ' -f2 "$tmp/empty.txt" | median)
t_ms=$(cut -d' ' -f1 "$tmp/text.txt" | median)
t_kb=$(cut -d' ' -f2 "$tmp/text.txt" | median)
q_ms=$(cut -d' ' -f1 "$tmp/quillmark.txt" | median)
q_kb=$(cut -d' ' -f2 "$tmp/quillmark.txt" | median)

echo "Start-up under Xvfb $DISPLAY, $runs runs each, medians:"
printf '  %-26s %10s %16s\n' "" "to window" "peak memory"
printf '  %-26s %8.1f ms %13.1f MB\n' "empty Qt Widgets window" "$e_ms" "$(echo "$e_kb" | awk '{print $1 / 1024}')"
printf '  %-26s %8.1f ms %13.1f MB\n' "with a menu and a label" "$t_ms" "$(echo "$t_kb" | awk '{print $1 / 1024}')"
printf '  %-26s %8.1f ms %13.1f MB\n' "Quillmark" "$q_ms" "$(echo "$q_kb" | awk '{print $1 / 1024}')"
awk -v qm="$q_ms" -v em="$e_ms" -v qk="$q_kb" -v ek="$e_kb" -v tk="$t_kb" 'BEGIN {
    printf "  Quillmark / empty window: time %.2f, memory %.2f (target at most 1.20: %s)\n", qm / em, qk / ek, (qk / ek <= 1.2) ? "met" : "MISSED"
    printf "  Quillmark / window with a menu and a label: memory %.2f\n", qk / tk
}'
echo "  all runs (ms kB):"
echo "    empty:     $(tr '\n' ' ' <"$tmp/empty.txt")"
echo "    text:      $(tr '\n' ' ' <"$tmp/text.txt")"
echo "    Quillmark: $(tr '\n' ' ' <"$tmp/quillmark.txt")"
