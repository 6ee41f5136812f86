#!/usr/bin/env bash
# Runs every speed and resource measurement of Quillmark on a Release build and prints medians
# next to their targets:
#   quillmark_bench_model   research step, undo, a whole plan, the plan file text
#   quillmark_bench_reader  reading a 64 KiB post, and texts of the worst shapes, into a plan
#   quillmark_bench_sounds  the click sound's look-up without the game; a sound in a folder of
#                           200,000 files
#   quillmark_bench_window  start-up to the first paint against an empty window; research, undo
#                           and a new plan through the window with their repaint (offscreen)
#   quillmark_bench_assets  decoding each of the window's pictures
#   measure-hear-cpu.sh     processor use during a 12.6 s Hear Spell sequence
#   measure-startup.sh      whole-process time to the window and to its first paint, and peak
#                           memory, under Xvfb (skipped when Xvfb or xdotool is missing)
# A missed target is reported, not treated as a failure: the figures depend on the machine.
#
# Usage: scripts/run-benchmarks.sh [BUILD_DIR]        (default: build)
# Environment: BENCH_REPETITIONS (default 10), BENCH_MIN_TIME seconds per repetition (0.5),
#              STARTUP_RUNS (21).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repetitions=${BENCH_REPETITIONS:-10}
min_time=${BENCH_MIN_TIME:-0.5}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt"; then
    echo "run-benchmarks: $build is not a Release build; figures will not be comparable" >&2
fi
if ! cmake --build "$build" -j "$(nproc)" --target quillmark quillmark_bench_model quillmark_bench_reader \
        quillmark_bench_window quillmark_bench_assets quillmark_bench_sounds quillmark_hear_cpu quillmark_empty_window; then
    echo "run-benchmarks: building the benchmarks failed (is libbenchmark-dev installed?)" >&2
    exit 1
fi
# Only there when the X11 development files are (they come with qt6-base-dev).
cmake --build "$build" --target quillmark_window_timer >/dev/null 2>&1 || true

# No sound server and no leftovers of the player's session.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime

args=(--benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time"
      --benchmark_display_aggregates_only=true)

echo "== Plan rules"
"$build/bench/quillmark_bench_model" "${args[@]}"
echo
echo "== Reading plans out of text"
"$build/bench/quillmark_bench_reader" "${args[@]}"
echo
echo "== Finding sound files"
"$build/bench/quillmark_bench_sounds" "${args[@]}"
echo
echo "== Window (offscreen)"
QT_QPA_PLATFORM=offscreen "$build/bench/quillmark_bench_window" "${args[@]}"
echo
echo "== Window pictures"
QT_QPA_PLATFORM=offscreen "$build/bench/quillmark_bench_assets" "${args[@]}"
echo
echo "== Hear Spell processor use"
scripts/measure-hear-cpu.sh "$build"
echo
echo "== Whole-process start-up"
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && [ -x "$build/bench/quillmark_window_timer" ]; then
    scripts/measure-startup.sh "$build" "${STARTUP_RUNS:-21}"
else
    echo "skipped: needs Xvfb, xdotool and the X11 development files (install xvfb xdotool)"
fi
