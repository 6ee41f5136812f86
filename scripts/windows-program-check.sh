#!/usr/bin/env bash
# The whole Windows program under Wine, as a player gets it: the release zip unpacked into a
# folder of its own and quillmark.exe started from there (no WINEPATH: the folder must run as it
# is), on a private X display with a window manager (scripts/display.sh). The keyboard takes three
# research steps (Fire Law twice, then Ice Law) and saves the plan as "Zoë" through File > Save and
# its name box; the check then reads the saved file's bytes: Windows-1252, CR LF, the name line and
# the steps. The name goes into the box through the clipboard (Ctrl+V): xdotool types a letter
# that the keyboard map lacks by remapping a key for a moment, and Wine does not always notice the
# new map in time, so a typed "ë" is sometimes lost.
#
# Usage: scripts/windows-program-check.sh dist/quillmark-<version>-windows-x64.zip [screenshot.png]
# With a second argument, a picture of the window after the research steps is written there.
# Uses $WINEPREFIX when set (a prefix that has been booted), else makes one of its own.
set -euo pipefail
zip="$(realpath "$1")"
# shellcheck source=scripts/display.sh
source "$(dirname "$0")/display.sh"
screenshot="${2:+$(realpath "$2")}"

# shellcheck source=scripts/wine-check.sh
source "$(dirname "$0")/wine-check.sh"
wine_check_begin program

wine_prefix
wine_unpack "$zip"

display_start || fail "no X display"

started=$(date +%s%N)
# Through start /wait, which ends with the program's own exit code: the Unix process that runs a
# Windows program may be ended with SIGKILL once the program has exited (seen with every core
# busy), and its status then says nothing about the program.
(cd "$folder" && exec wine start /wait quillmark.exe) >"$work/program.log" 2>&1 &
program=$!
pids+=($program)
window="$(find_window '^(.* - )?Quillmark 1\.0\*?$' 60)" ||
    fail "no window 'Quillmark 1.0' within 60 s"
echo "window after $(( ($(date +%s%N) - started) / 1000000 )) ms"
display_activate "$window" || fail "the window does not take the keyboard"

# Enter on the selected list's button researches it; Down moves the selection to the next list.
# The keys wait in the window's queue and are taken in order, however busy the machine.
xdotool key --delay 200 Return Return Down Down Down Return

# The clipboard holds the name as long as xclip runs (-quiet: in the foreground, so its id is
# known).
printf 'Zoë' | xclip -quiet -selection clipboard -in >/dev/null 2>&1 &
pids+=($!)
end=$((SECONDS + 60))
until [ "$(xclip -selection clipboard -out 2>/dev/null)" = 'Zoë' ]; do
    [ $SECONDS -lt $end ] || fail "the clipboard does not hold the name"
    sleep 0.05
done

xdotool key --delay 200 alt+f s
name_box="$(find_window '^Name$' 60)" ||
    fail "File > Save showed no name box"
display_activate "$name_box" || fail "the name box does not take the keyboard"
xdotool key ctrl+a ctrl+v Return
saved_box="$(find_window '^Quillmark$' 60)" ||
    fail "no message after saving"
display_activate "$saved_box" || fail "the message does not take the keyboard"
xdotool key Return
gone_by=$((SECONDS + 60))
while xdotool search --onlyvisible --name '^Quillmark$' >/dev/null 2>&1; do
    [ $SECONDS -lt $gone_by ] || fail "the message after saving did not close"
    sleep 0.1
done
# The research steps are all taken by now (the save came after them): the window shows them.
if [ -n "$screenshot" ]; then
    import -window "$window" "$screenshot"
    echo "screenshot: $screenshot"
fi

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
wine_quit "$window" "$program"
echo "whole-program check passed in $(( ($(date +%s%N) - started) / 1000000 )) ms"
