#!/usr/bin/env bash
# A private X display for scripts and tests: Xvfb with -displayfd, so that the server itself picks
# a free display number and says which (runs side by side never meet on one display), and openbox
# as window manager (without one the keyboard focus is lost after every dialog). Both are stopped
# by their process ids, never by name.
#
# Run as a command, it starts the display, runs COMMAND on it and stops the display again:
#   scripts/display.sh [--no-wm] COMMAND [ARGS...]
# Sourced, it gives a script two functions:
#   display_start [--no-wm] [RUNNER...]   starts Xvfb (and openbox) through RUNNER, if given (for
#                                         instance setpriv ... env -i ... to run them as another
#                                         user), and exports DISPLAY; the process ids are in
#                                         DISPLAY_PIDS
#   display_stop                          stops them; safe to call twice, or after a failed start
#   display_activate WINDOW               gives WINDOW the keyboard and waits until the window
#                                         manager says that it has it
# display_start fails with a message on standard error when Xvfb or openbox does not come up
# within DISPLAY_TIMEOUT seconds (default 60: a loaded machine is slow, but not that slow).
# Needs: Xvfb, openbox, xdotool (packages xvfb, openbox, xdotool).

DISPLAY_PIDS=()

display_start() {
    local wm=1
    if [ "${1:-}" = --no-wm ]; then
        wm=0
        shift
    fi
    local timeout=${DISPLAY_TIMEOUT:-60} dir number=""
    dir=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-display.XXXXXX") || return 1
    mkfifo "$dir/number"
    # Xvfb writes the display number into the pipe once it accepts connections; should it end
    # first, the pipe closes and the read below returns at once.
    "$@" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/number" \
        >"$dir/xvfb.log" 2>&1 </dev/null &
    DISPLAY_PIDS+=($!)
    read -r -t "$timeout" number <"$dir/number" || true
    if [ -z "$number" ]; then
        echo "display: Xvfb gave no display within $timeout s: $(tail -n 3 "$dir/xvfb.log")" >&2
        rm -rf "$dir"
        display_stop
        return 1
    fi
    export DISPLAY=":$number"
    if [ $wm -eq 0 ]; then
        rm -rf "$dir"
        return 0
    fi

    # openbox's own words kept, for the message should it end before it is up.
    "$@" env DISPLAY="$DISPLAY" openbox >"$dir/openbox.log" 2>&1 </dev/null &
    local openbox=$!
    DISPLAY_PIDS+=($openbox)
    # A window mapped while openbox is still starting may never be managed: wait until openbox
    # has put its desktops on the root window.
    local end=$((SECONDS + timeout)) why
    until xdotool get_num_desktops >/dev/null 2>&1; do
        why=""
        kill -0 "$openbox" 2>/dev/null || why="openbox ended"
        [ $SECONDS -lt $end ] || why="openbox did not start within $timeout s"
        if [ -n "$why" ]; then
            echo "display: $why on $DISPLAY: $(tail -n 3 "$dir/openbox.log" 2>/dev/null)" >&2
            rm -rf "$dir"
            display_stop
            return 1
        fi
        sleep 0.05
    done
    rm -rf "$dir"
}

display_activate() {
    # openbox puts _NET_ACTIVE_WINDOW on the root window only once it has activated a window, and
    # xdotool windowactivate --sync gives up at once while it is missing: so asked again until
    # the answer is this window.
    local window=$1 end=$((SECONDS + ${DISPLAY_TIMEOUT:-60}))
    until [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; do
        [ $SECONDS -lt $end ] || return 1
        xdotool windowactivate "$window" >/dev/null 2>&1
        sleep 0.1
    done
}

display_stop() {
    local pid
    for pid in "${DISPLAY_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${DISPLAY_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    DISPLAY_PIDS=()
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -uo pipefail
    options=()
    if [ "${1:-}" = --no-wm ]; then
        options=(--no-wm)
        shift
    fi
    [ $# -gt 0 ] || { echo "usage: $0 [--no-wm] COMMAND [ARGS...]" >&2; exit 2; }
    trap display_stop EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    display_start "${options[@]}" || exit 2
    status=0
    "$@" || status=$?
    exit $status
fi
