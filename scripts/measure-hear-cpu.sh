#!/usr/bin/env bash
# Processor use of Quillmark while Hear Spell waits between sounds: the Cleric's "Bleeding 3",
# answered Yes, plays 15 sounds over 12.6 s. The driver (bench/hear_cpu.cpp) runs that sequence
# beside a shown main window on the offscreen platform with a recording sound player, and
# reports user + system time over wall time. Target: under 2% of one core.
#
# Usage: scripts/measure-hear-cpu.sh [BUILD_DIR]      (default: build)
# Fails only when the sequence itself did not play through, not when the target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
driver=$build/bench/quillmark_hear_cpu
[ -x "$driver" ] || cmake --build "$build" --target quillmark_hear_cpu -j "$(nproc)" >/dev/null

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$driver"
