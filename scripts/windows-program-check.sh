#!/usr/bin/env bash
# The whole Windows program under Wine, as a player gets it: the release zip unpacked into a
# folder of its own and quillmark.exe started from there (no WINEPATH: the folder must run as it
# is), on a private X display with a window manager. The keyboard takes three research steps
# (Fire Law twice, then Ice Law) and saves the plan as "Zoë" through File > Save and its name box;
# the check then reads the saved file's bytes: Windows-1252, CR LF, the name line and the steps.
#
# Usage: scripts/windows-program-check.sh dist/quillmark-<version>-windows-x64.zip [screenshot.png]
# With a second argument, a picture of the window after the research steps is written there.
# Uses $WINEPREFIX when set (a prefix that has been booted), else makes one of its own.
set -euo pipefail
zip="$(realpath "$1")"
screenshot="${2:+$(realpath "$2")}"

work="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-check.XXXXXX")"
pids=()
own_prefix=""
cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if [ -n "$own_prefix" ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT
fail() {
    echo "windows-program-check: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$work/failed.png" 2>/dev/null &&
            cp "$work/failed.png" "${TMPDIR:-/tmp}/quillmark-check-failed.png" &&
            echo "the screen at that moment: ${TMPDIR:-/tmp}/quillmark-check-failed.png" >&2
    fi
    exit 1
}

# The first window whose title matches, waiting up to the given seconds. xdotool's own --sync
# walks the window tree and gives up with BadWindow when a window goes while it looks (a box
# closing): this looks again instead.
find_window() {
    local name="$1" seconds="$2" id
    local end=$(($(date +%s) + seconds))
    while [ "$(date +%s)" -lt "$end" ]; do
        id="$(xdotool search --name "$name" 2>/dev/null | head -n 1)" || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

unset WINEPATH
export WINEDEBUG=-all
if [ -z "${WINEPREFIX:-}" ]; then
    own_prefix="$work/prefix"
    export WINEPREFIX="$own_prefix"
    # Its Documents and Desktop link to the home it is made with: one of the check's own.
    mkdir -p "$work/home"
    HOME="$work/home" WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init </dev/null >/dev/null 2>&1
fi
# Wine's desktop belongs to a session and shows where the session's first program was told to:
# a session begun without a display (by the tests) would keep the window off this one. The
# prefix's session therefore ends here, and the program begins a new one on the display below.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true

(cd "$work" && cmake -E tar xf "$zip")
folder="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'quillmark-*' | head -n 1)"
[ -x "$folder/quillmark.exe" ] || fail "the zip holds no quillmark-*/quillmark.exe"

# The first free display from :43 on, so that checks running side by side keep apart.
display=43
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
[ -e "/tmp/.X11-unix/X$display" ] || fail "Xvfb did not start on $DISPLAY"
# Without a window manager the focus is lost after every dialog.
openbox >/dev/null 2>&1 &
pids+=($!)

started=$(date +%s%N)
(cd "$folder" && exec wine quillmark.exe) >"$work/program.log" 2>&1 &
program=$!
pids+=($program)
window="$(find_window '^(.* - )?Quillmark 1\.0\*?$' 60)" ||
    fail "no window 'Quillmark 1.0' within 60 s"
echo "window after $(( ($(date +%s%N) - started) / 1000000 )) ms"
xdotool windowactivate --sync "$window" 2>/dev/null
sleep 0.5

# Enter on the selected list's button researches it; Down moves the selection to the next list.
xdotool key --delay 200 Return Return Down Down Down Return
sleep 0.5
if [ -n "$screenshot" ]; then
    import -window "$window" "$screenshot"
    echo "screenshot: $screenshot"
fi

xdotool key --delay 200 alt+f s
name_box="$(find_window '^Name$' 20)" ||
    fail "File > Save showed no name box"
xdotool windowactivate --sync "$name_box" 2>/dev/null
xdotool type --delay 100 'Zoë'
xdotool key Return
saved_box="$(find_window '^Quillmark$' 20)" ||
    fail "no message after saving"
xdotool windowactivate --sync "$saved_box" 2>/dev/null
xdotool key Return

plan="$folder/Zoë.txt"
[ -f "$plan" ] || fail "no Zoë.txt beside the program: $(ls "$folder")"
printf 'Zo\xeb the Magician\r\nLevel 1  -  Fire Law  -  Fire Arrow 1\r\nLevel 2  -  Fire Law  -  Fire Arrow 2\r\nLevel 3  -  Ice Law  -  Ice Dart 2\r\n\r\n' \
    >"$work/expected.txt"
if ! cmp -s "$plan" "$work/expected.txt"; then
    echo "saved:" >&2
    od -c "$plan" >&2
    echo "expected:" >&2
    od -c "$work/expected.txt" >&2
    fail "the saved plan is not as expected"
fi
echo "saved plan: $(wc -c <"$plan") bytes, Windows-1252 and CR LF as expected"

# File > Exit: a plan of level 3 closes without a question.
xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key --delay 200 alt+f x
for _ in $(seq 200); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then
    fail "quillmark.exe did not end after File > Exit"
fi
wait "$program" || fail "quillmark.exe ended with status $?: $(cat "$work/program.log")"
echo "whole-program check passed in $(( ($(date +%s%N) - started) / 1000000 )) ms"
