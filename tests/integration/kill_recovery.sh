#!/usr/bin/env bash
# A real kill: the program researches two steps and is killed with SIGKILL; started again it
# offers the plan back. Yes brings the plan and its undo steps back (an undo works and is kept
# again); No starts with the Magician plan of every start. A normal exit leaves nothing to offer.
#
# usage: kill_recovery.sh PROGRAM DISPLAY_SCRIPT
# Runs on a private X display (scripts/display.sh) with a home of its own; skips (77) when Xvfb,
# openbox or xdotool is missing.
set -uo pipefail
program=$1
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/install-deps.sh test)"; exit 77; }
done
# shellcheck source=../../scripts/display.sh
source "$2"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-kill.XXXXXX")
pid=""
cleanup() {
    [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null
    display_stop
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
record=$XDG_DATA_HOME/Quillmark/recovery.json
display_start || exit 1

fail() {
    echo "FAIL $1" >&2
    [ -f "$record" ] && echo "     the kept plan: $(cat "$record")" >&2
    exit 1
}
# Waits up to 60 s for a window whose title matches $1 and prints its id.
window() {
    local end=$((SECONDS + 60)) id
    while [ $SECONDS -lt $end ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
# Waits up to 60 s until the kept plan holds the text $1 (its steps as the record writes them).
kept() {
    local end=$((SECONDS + 60))
    until [ -f "$record" ] && grep -qF -- "$1" "$record"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}
keys() {
    display_activate "$1" || fail "window $1 takes the keyboard"
    shift
    xdotool key --delay 100 "$@"
}
start() {
    "$program" >>"$work/quillmark.log" 2>&1 &
    pid=$!
}
kill_program() {
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    pid=""
}
plan() { # the record's text of a Magician plan with list 1 selected and these steps
    echo "\"plan\":{\"profession\":\"Magician\",\"selected\":1,\"steps\":[$1]}"
}

echo "== Two steps, then kill -9"
start
main=$(window '^Quillmark 1\.0$') || fail "the window opens"
keys "$main" Return Return # Enter on Fire Law's button researches it
kept "$(plan 1,1)" || fail "the plan at level 2 is kept"
kill_program

echo "== Started again: Yes"
start
box=$(window '^Quillmark$') || fail "the start after the kill asks"
keys "$box" alt+y
main=$(window '^Quillmark 1\.0\*$') || fail "the plan comes back with its unsaved mark"
keys "$main" ctrl+z
kept "$(plan 1)" || fail "its undo works: the plan is at level 1"
kept '"undone":[{"edit":false,"plan":{"profession":"Magician","selected":1,"steps":[1,1]}}]' ||
    fail "the step undone can be redone"
echo "ok   Yes brings back the plan and its undo steps"
kill_program

echo "== Started again: No"
start
box=$(window '^Quillmark$') || fail "the start after the second kill asks"
keys "$box" alt+n
main=$(window '^Quillmark 1\.0$') || fail "the window opens"
[ ! -f "$record" ] || fail "No takes the kept plan away"
keys "$main" Return
kept "$(plan 1)" || fail "the Magician plan of start-up takes a first step"
echo "ok   No starts with the Magician plan"

echo "== A normal exit"
keys "$main" ctrl+q
end=$((SECONDS + 60))
while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $end ] || fail "Ctrl+Q ends the program"
    sleep 0.1
done
wait "$pid" || fail "the program ends with status 0"
pid=""
[ ! -f "$record" ] || fail "a normal exit leaves nothing to offer"
echo "ok   a normal exit leaves nothing to offer"
