#!/usr/bin/env bash
# What the checks of the Windows program under Wine share; sourced by windows-program-check.sh,
# windows-dpi-check.sh and windows-release-check.sh, after scripts/display.sh:
#   wine_check_begin NAME     a work folder of the check's own in $work, and at the end, however
#                             the check ends: the processes in $pids killed, the display stopped,
#                             the Wine server of a prefix the check made stopped, $work removed.
#                             fail MESSAGE ends the check, keeping a picture of the screen as
#                             $TMPDIR/quillmark-NAME-failed.png; pass MESSAGE says what held
#   wine_prefix [--own]       $WINEPREFIX when it is set (a prefix that has been booted), else
#                             (or always, with --own) a prefix of the check's own; its session is
#                             ended, so that the program begins a new one on this display
#   wine_unpack ZIP [FOLDER]  the release zip unpacked into FOLDER (default $work); $folder is
#                             the folder that holds quillmark.exe
#   find_window NAME SECONDS [SEEN]
#                             waits for a visible window whose title matches NAME and whose id is
#                             not among SEEN (ids separated by blanks), and prints its id
#   wait_for WHAT SECONDS COMMAND...
#                             waits for COMMAND to succeed, else fails with WHAT
#   wine_quit WINDOW PROGRAM  File > Exit in the program's window (a plan below level 8 ends
#                             without a question); fails unless the process PROGRAM, which runs
#                             quillmark.exe, ends with status 0

wine_check_begin() {
    wine_check_name=$1
    work="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-$1.XXXXXX")"
    pids=()
    wine_own_prefix=""
    trap wine_check_end EXIT
}

wine_check_end() {
    local status=$? pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    display_stop
    [ -z "$wine_own_prefix" ] || wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
    exit $status
}

fail() {
    local shot="${TMPDIR:-/tmp}/quillmark-$wine_check_name-failed.png"
    echo "windows-$wine_check_name-check: $*" >&2
    if [ -n "${DISPLAY:-}" ] && import -window root "$work/failed.png" 2>/dev/null; then
        cp "$work/failed.png" "$shot"
        echo "the screen at that moment: $shot" >&2
    fi
    exit 1
}

pass() { echo "ok   $*"; }

wine_prefix() {
    unset WINEPATH
    export WINEDEBUG=-all
    if [ -z "${WINEPREFIX:-}" ] || [ "${1:-}" = --own ]; then
        wine_own_prefix="$work/prefix"
        export WINEPREFIX="$wine_own_prefix"
        # Its Documents and Desktop link to the home it is made with: one of the check's own.
        # No Mono or Gecko: nothing here needs them, and their installers would ask.
        mkdir -p "$work/home"
        HOME="$work/home" WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init </dev/null >/dev/null 2>&1
    fi
    # Wine's desktop belongs to a session and shows where the session's first program was told
    # to: a session begun without a display (by the tests) would keep the windows off this one.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

wine_unpack() {
    local into="${2:-$work}"
    mkdir -p "$into"
    (cd "$into" && cmake -E tar xf "$1")
    folder="$(find "$into" -mindepth 1 -maxdepth 1 -type d -name 'quillmark-*' | head -n 1)"
    [ -x "$folder/quillmark.exe" ] || fail "the zip holds no quillmark-*/quillmark.exe"
}

# xdotool's own --sync walks the window tree and gives up with BadWindow when a window goes while
# it looks (a box closing): this looks again instead.
find_window() {
    local name="$1" seconds="$2" seen=" ${3:-} " id
    local end=$(($(date +%s) + seconds))
    while [ "$(date +%s)" -lt "$end" ]; do
        for id in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
            [[ "$seen" == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

wait_for() {
    local what="$1" seconds="$2"
    shift 2
    local end=$(($(date +%s) + seconds))
    until "$@"; do
        [ "$(date +%s)" -lt "$end" ] || fail "$what: not within $seconds s"
        sleep 0.2
    done
}

# On a loaded machine Wine can lose keys that arrive while it is still taking the focus back from
# another window (the window manager says the window is active, Wine's own focus is still on a box
# that has gone). A click on the empty end of the menu bar makes Wine activate the window itself;
# should the keys still go astray, the menu is closed again and File > Exit pressed once more.
wine_quit() {
    local window=$1 program=$2 end=$(($(date +%s) + 120)) tried
    until ! kill -0 "$program" 2>/dev/null; do
        [ "$(date +%s)" -lt "$end" ] || fail "quillmark.exe does not end after File > Exit"
        display_activate "$window" || fail "the window does not take the keyboard"
        xdotool key Escape Escape
        xdotool mousemove --window "$window" 370 8 click 1
        xdotool key --delay 100 alt+f x
        tried=$(($(date +%s) + 15))
        until ! kill -0 "$program" 2>/dev/null || [ "$(date +%s)" -ge "$tried" ]; do sleep 0.2; done
        kill -0 "$program" 2>/dev/null && echo "quillmark.exe is still running: File > Exit once more"
    done
    wait "$program" || fail "quillmark.exe ended with status $?"
}
