#!/usr/bin/env bash
# Runs atspi_check.py against PROGRAM (the quillmark executable): a private D-Bus session with the
# accessibility bus and its registry, an X display with openbox (scripts/display.sh), and the
# program with Qt's AT-SPI bridge switched on. Exits 77 (skipped) when a tool is missing;
# scripts/install-deps.sh test installs them all.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "SKIP: $1 is missing (scripts/install-deps.sh test installs it)"
    exit 77
}
for tool in dbus-run-session dbus-send Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || skip "$tool"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi"

# A D-Bus session of its own, so that no other desktop's screen reader or bus takes part, and a
# home and runtime folder of its own, made before the session begins: the session's bus passes
# them on to the accessibility bus it starts, whose socket would otherwise lie in the user's
# ~/.cache/at-spi, where a check running beside this one would take it away. Settings and the plan
# kept for a start after a crash stay out of the player's own folders too, and nothing an earlier
# run left comes in.
if [ -z "${QUILLMARK_ATSPI_SESSION:-}" ]; then
    runtime=$(mktemp -d)
    mkdir -p "$runtime/home"
    export HOME=$runtime/home XDG_RUNTIME_DIR=$runtime QUILLMARK_ATSPI_SESSION=$runtime
    export XDG_CONFIG_HOME=$runtime/config XDG_DATA_HOME=$runtime/data
    unset XDG_STATE_HOME XDG_CACHE_HOME
    status=0
    dbus-run-session -- "$0" "$@" || status=$?
    rm -rf "$runtime"
    exit $status
fi
runtime=$QUILLMARK_ATSPI_SESSION

# shellcheck source=../../scripts/display.sh
source "$here/../../scripts/display.sh"
pid=""
cleanup() {
    local status=$?
    [ $status -eq 0 ] || [ ! -s "$runtime/program.log" ] || sed 's/^/program: /' "$runtime/program.log" >&2
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    display_stop
    exit $status
}
trap cleanup EXIT
display_start

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The accessibility bus is started on demand; the program looks for it once, when it starts.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null
# In a sanitizer build, libxkbcommon-x11's strndup of unterminated keymap names is suppressed for
# every test (tests/asan.supp, the preset sanitizers).
"$program" >"$runtime/program.log" 2>&1 &
pid=$!
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Quillmark 1.0$' | head -n 1) || true
[ -n "$window" ] || { echo "FAIL: no window 'Quillmark 1.0' within 120 s" >&2; exit 1; }
display_activate "$window" || { echo "FAIL: the window does not take the keyboard" >&2; exit 1; }
/usr/bin/python3 "$here/atspi_check.py"
