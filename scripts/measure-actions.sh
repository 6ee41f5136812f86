#!/usr/bin/env bash
# Whole-process timing of the player's actions at level 31: from the key press to the settled
# pixels, under two private X servers without a window manager, one holding Quillmark and one the
# yardstick (the one-menu-one-label window, whose Ctrl+U changes its label's text). The presses
# of Quillmark and of the yardstick take turns (quillmark_action_timer), so that a busy moment of
# the machine falls on both; p50, p99 and max are reported for each action and its yardstick.
#
# Usage: scripts/measure-actions.sh [BUILD_DIR] [ROUNDS]     (defaults: build, 100)
# ACTIONS_PROGRAM names another build's quillmark to measure with this build's timer (the figures
# before a change, say); ACTIONS_ONLY, a regular expression, measures only the actions it matches.
# Needs: Xvfb, xdotool, and the timer built with libxdamage-dev and libxtst-dev.
# Target: every action at p99 within one 60 Hz frame (16.7 ms).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-100}
quiet=${ACTIONS_QUIET_MS:-100}

cmake --build "$build" --target quillmark quillmark_empty_window quillmark_action_timer \
    quillmark_write_sample_plans quillmark_clipboard_owner -j "${JOBS:-3}" >/dev/null
timer=$build/bench/quillmark_action_timer
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "measure-actions: $tool is missing" >&2; exit 2; }
done

tmp=$(mktemp -d)
pids=()
cleanup() {
    # The X servers are started in the command substitutions of `display`, subshells whose
    # additions to pids are lost: they leave their process ids in a file.
    for pid in "${pids[@]}" $(cat "$tmp/servers" 2>/dev/null); do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# display NAME: starts a private X server and prints its display (":N").
display() {
    exec 3>"$tmp/$1.fd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/$1.log" 2>&1 &
    echo $! >>"$tmp/servers"
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$tmp/$1.fd" ] && break
        sleep 0.1
    done
    [ -s "$tmp/$1.fd" ] || { echo "measure-actions: Xvfb did not start" >&2; exit 2; }
    echo ":$(head -1 "$tmp/$1.fd")"
}
quillmark_display=$(display quillmark)
yardstick_display=$(display yardstick)

# No game installation and no sound server: the same quiet start for every run.
export WINEPREFIX=$tmp/wine XDG_RUNTIME_DIR=$tmp/runtime HOME=$tmp/home
mkdir -p "$WINEPREFIX" "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
"$build/bench/quillmark_write_sample_plans" "$tmp"

DISPLAY=$quillmark_display "${ACTIONS_PROGRAM:-$build/app/quillmark}" "$tmp/plan.txt" \
    >"$tmp/quillmark.out" 2>&1 &
pids+=($!)
DISPLAY=$yardstick_display "$build/bench/quillmark_empty_window" --text >/dev/null 2>&1 &
pids+=($!)
DISPLAY=$quillmark_display xdotool search --sync --name 'Quillmark 1.0$' >/dev/null
# Another program holds a plan on the clipboard, the plan of other.txt, as a browser holds a
# forum post: what Paste Plan and Compare With's clipboard read.
DISPLAY=$quillmark_display "$build/tests/app/quillmark_clipboard_owner" text "$(cat "$tmp/other.txt")" \
    >"$tmp/clipboard.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    grep -qs ready "$tmp/clipboard.out" && break
    sleep 0.1
done
DISPLAY=$yardstick_display xdotool search --sync --name '^Empty Window$' >/dev/null

yardstick="$yardstick_display,Empty Window,ctrl+u"
# measure WHAT TITLE KEYS: one action, its presses taking turns with the yardstick's.
# An optional QUIET (ms) overrides how long the screen must stay still to count as settled.
measure() {
    local what=$1 title=$2 keys=$3 still=${4:-$quiet}
    local out
    [[ -z "${ACTIONS_ONLY:-}" || "$what" =~ $ACTIONS_ONLY ]] || return 0
    out=$("$timer" --rounds "$rounds" --quiet "$still" "$quillmark_display,$title,$keys" \
        "$yardstick")
    printf '  %-44s %s\n' "$what" "$(sed -n 1p <<<"$out" | sed 's/^[^:]*: //')"
    printf '  %-44s %s\n' "  yardstick (a label's text changed)" \
        "$(sed -n 2p <<<"$out" | sed 's/^[^:]*: //')"
    sed -n 1p <<<"$out" | sed 's/^[^:]*: //' |
        awk '{ if ($4 > 16.7 || $4 < 0) print "    MISSED: p99 over 16.7 ms" }'
}

echo "Key press to settled pixels under Xvfb, $rounds rounds, interleaved with the yardstick;"
echo "a Magician plan at level 31 (ms):"
measure "undo and redo (Ctrl+Z, Ctrl+Y)" "Quillmark 1.0" "ctrl+z,ctrl+y"
# A file dialog fills its list from a thread: settled only after 300 ms without drawing.
measure "Compare With's file dialog opens" "Quillmark 1.0" "~alt+p,~c,alt+f,~Escape" 300
measure "Save Picture's file dialog opens" "Quillmark 1.0" "~alt+f,i,~Escape" 300
# Save Picture's Save, the picture written over the one of the round before: timed from the key
# that answers Yes to the dialog's question whether to replace it (Shift+Tab there goes from No to
# Yes) to the main window drawn again where the dialogs were. The first picture is written untimed.
main=$(DISPLAY=$quillmark_display xdotool search --name 'Quillmark 1.0$' | head -1)
writes="Save Picture writes the picture"
if [[ -z "${ACTIONS_ONLY:-}" || "$writes" =~ $ACTIONS_ONLY ]]; then
    DISPLAY=$quillmark_display xdotool windowfocus --sync "$main" key --delay 500 alt+f i Return
    for _ in $(seq 100); do
        [ -n "$(find "$HOME" -name '*.png' -print -quit)" ] && break
        sleep 0.1
    done
fi
measure "$writes" "Quillmark 1.0" "~alt+f,~i,~Return,~shift+Tab,Return" 300
measure "Reach Spells opens" "Quillmark 1.0" "~alt+p,r,~Escape"
# The clipboard's plan pasted over the plan (Ctrl+Shift+V); then, untimed, plan.txt opened again
# from File, Recent Plans, without saving the pasted plan.
measure "Paste Plan (Ctrl+Shift+V)" "Quillmark 1.0" "ctrl+shift+v,~alt+f,~r,~1,~alt+n"
# The steps window on show beside the main window, its step of level 15 selected.
DISPLAY=$quillmark_display xdotool windowfocus --sync "$main" key ctrl+t
steps=$(DISPLAY=$quillmark_display timeout 20 xdotool search --sync --name '^Quillmark - Steps$' |
    head -1)
[ -n "$steps" ] || { echo "measure-actions: the steps window did not open" >&2; exit 1; }
# The level cell of row 15 (rows are 20 pixels, below the caption, the tabs and the header).
DISPLAY=$quillmark_display xdotool windowfocus --sync "$steps" mousemove --window "$steps" 40 372 \
    click 1
[ -n "${ACTIONS_SHOT:-}" ] && DISPLAY=$quillmark_display import -window root "$ACTIONS_SHOT"
measure "with the steps window: a step moved (Alt+Down, Alt+Up)" "Quillmark - Steps" \
    "alt+Down,alt+Up"
measure "with the steps window: undo and redo" "Quillmark 1.0" "ctrl+z,ctrl+y"
# A comparison with the clipboard's plan, which differs at every level: timed from the key that
# chooses The Clipboard in Compare With's question to the comparison drawn in the steps window;
# Stop Comparing (Alt+S there) ends it, untimed. (The same with a file would type its path into
# the file dialog, whose completer takes the Return once it knows the folder.)
measure "with the steps window: a comparison drawn" "Quillmark 1.0" \
    "~alt+p,~c,alt+c,~focus:Quillmark - Steps,~alt+s"
