#!/usr/bin/env bash
# The Windows release under Wine, as a player gets it, on a private X display with a window
# manager (scripts/display.sh):
#   - the zip unpacked and quillmark.exe started from its folder: each of the four guides and
#     suck.txt, opened from the menus, reach Notepad, and stats.htm the browser, all from that
#     folder. The launch recorder (tests/common/launch_recorder.cpp) stands in for both: as
#     notepad.exe in the current directory, where Windows looks before its own Notepad, and as
#     the program that opens .htm files;
#   - the installer: setup.exe /S installs for the user without a question, with its Start menu
#     entry and its entry in Apps (the user's Uninstall key); the installed program saves a plan;
#     the uninstaller (/S) removes everything it installed, and the plan stays.
#
# Usage: scripts/windows-release-check.sh ZIP SETUP RECORDER
# Uses $WINEPREFIX when set (a prefix that has been booted), else makes one of its own.
set -euo pipefail
zip="$(realpath "$1")"
setup="$(realpath "$2")"
recorder="$(realpath "$3")"
# shellcheck source=scripts/display.sh
source "$(dirname "$0")/display.sh"

# shellcheck source=scripts/wine-check.sh
source "$(dirname "$0")/wine-check.sh"
wine_check_begin release

wine_prefix
display_start || fail "no X display"

winpath() { winepath -w "$1" 2>/dev/null; }
record="$work/launches.txt"
export QUILLMARK_LAUNCH_RECORD="$(winpath "$record")"
# The recorder's lines "arg ..." of every launch so far, one a line.
launched() {
    [ -f "$record" ] || return 0
    sed -n 's/^arg //p' "$record" | tr -d '\r'
}

program=""
window=""
# Starts quillmark.exe ($1) with the current directory $2 and waits for its window.
start() {
    (cd "$2" && exec wine "$1") >>"$work/program.log" 2>&1 &
    program=$!
    pids+=($program)
    window="$(find_window '^Quillmark 1\.0$' 60)" || fail "no window 'Quillmark 1.0' within 60 s"
    display_activate "$window" || fail "the window does not take the keyboard"
}
echo "== The documents in the unpacked zip"
mkdir "$work/current"
wine_unpack "$zip" "$work/unpacked"
# The recorder with the MinGW runtime it needs, which the release has beside its program.
cp "$recorder" "$work/current/notepad.exe"
cp "$folder"/libstdc++-6.dll "$folder"/libgcc_s_seh-1.dll "$folder"/libwinpthread-1.dll "$work/current/"
browser="\"$(winpath "$work/current/notepad.exe")\" \"%1\""
wine reg add 'HKEY_CLASSES_ROOT\.htm' /ve /d Quillmark.TestDocument /f >/dev/null 2>&1
wine reg add 'HKEY_CLASSES_ROOT\Quillmark.TestDocument\shell\open\command' /ve /d "$browser" /f \
    >/dev/null 2>&1
start "$folder/quillmark.exe" "$work/current"
opened_count() { [ "$(launched | wc -l)" -ge "$1" ]; }
# Information > Guides opens with its first item active: the Cleric's, then the other three.
for downs in "" Down "Down Down" "Down Down Down"; do
    count=$(($(launched | wc -l) + 1))
    # shellcheck disable=SC2086
    xdotool key --delay 150 alt+i g $downs Return
    wait_for "guide $count reaches Notepad" 30 opened_count "$count"
done
# Help comes after Information; "Why do I suck at Magestorm?" is its W.
xdotool key --delay 150 alt+i Right w
wait_for "suck.txt reaches Notepad" 30 opened_count 5
# Information > Stats: four boxes, then the question, answered Yes.
xdotool key --delay 150 ctrl+s
seen=""
for key in Return Return Return Return y; do
    box="$(find_window '^Quillmark$' 30 "$seen")" || fail "Information > Stats: a box is missing"
    seen="$seen $box"
    display_activate "$box" || fail "the box of Information > Stats does not take the keyboard"
    xdotool key "$key"
done
wait_for "stats.htm reaches the browser" 30 opened_count 6
here="$(winpath "$folder")"
expected="$here\\guidec.txt
$here\\guidement.txt
$here\\guidearc.txt
$here\\guidemage.txt
$here\\suck.txt
$here\\stats.htm"
[ "$(launched)" = "$expected" ] ||
    fail "the documents opened are not those of the unpacked folder:"$'\n'"$(launched)"$'\n'"expected:"$'\n'"$expected"
pass "the four guides and suck.txt open in Notepad, stats.htm in the browser, from $here"
wine_quit "$window" "$program"

echo "== The installer"
wine "$setup" /S >"$work/setup.log" 2>&1 || fail "setup.exe /S ended with status $?"
local_app="$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')"
start_menu="$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs"
installed="$(winepath -u "$local_app\\Programs\\Quillmark" 2>/dev/null)"
shortcut="$(winepath -u "$start_menu\\Quillmark.lnk" 2>/dev/null)"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmark'
[ -x "$installed/quillmark.exe" ] || fail "no quillmark.exe in $installed"
expected_files="$( (cd "$folder" && find . -type f | sort) )"
got_files="$( (cd "$installed" && find . -type f ! -name uninstall.exe | sort) )"
[ "$got_files" = "$expected_files" ] ||
    fail "the installed folder differs from the zip's:"$'\n'"$(diff <(echo "$expected_files") <(echo "$got_files"))"
[ -f "$installed/uninstall.exe" ] || fail "no uninstall.exe in $installed"
pass "installed for the user in $local_app\\Programs\\Quillmark, as the zip's folder"
[ -f "$shortcut" ] && strings -a -el "$shortcut" | grep -qi 'quillmark.exe' ||
    fail "no Start menu entry $start_menu\\Quillmark.lnk leading to quillmark.exe"
pass "a Start menu entry, Quillmark, for quillmark.exe"
entry="$(wine reg query "$key" 2>/dev/null | tr -d '\r')"
for value in "DisplayName    REG_SZ    Quillmark" "DisplayIcon    REG_SZ    $local_app\\Programs\\Quillmark\\quillmark.exe,0" \
    "UninstallString    REG_SZ    \"$local_app\\Programs\\Quillmark\\uninstall.exe\""; do
    grep -qF "$value" <<<"$entry" || fail "the Apps entry has no $value:"$'\n'"$entry"
done
pass "listed in Apps, with the program's icon and the uninstaller"

start "$installed/quillmark.exe" "$work/current"
# The first research step marks the title as changed: only then does the window surely take the
# keyboard (a key sent before the list's button has the focus is lost, and sent again).
for _ in 1 2 3; do
    xdotool key Return
    researched="$(find_window '^Quillmark 1\.0\*$' 10)" && break
done
[ -n "${researched:-}" ] || fail "Return on the selected list researches it"
xdotool key --delay 150 Return Down Down Down Return
xdotool key --delay 150 alt+f s
name_box="$(find_window '^Name$' 20)" || fail "File > Save showed no name box"
display_activate "$name_box" || fail "the name box does not take the keyboard"
xdotool type --delay 50 Installed
xdotool key Return
saved_box="$(find_window '^Quillmark$' 20)" || fail "no message after saving"
display_activate "$saved_box" || fail "the message after saving does not take the keyboard"
xdotool key Return
wine_quit "$window" "$program"
documents="$(winepath -u "$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')\\Documents\\Quillmark" 2>/dev/null)"
plan=""
for candidate in "$installed/Installe.txt" "$documents/Installe.txt"; do
    [ -f "$candidate" ] && plan="$candidate"
done
[ -n "$plan" ] || fail "the installed program saved no Installe.txt (in $installed or $documents)"
printf 'Installed the Magician\r\nLevel 1  -  Fire Law  -  Fire Arrow 1\r\nLevel 2  -  Fire Law  -  Fire Arrow 2\r\nLevel 3  -  Ice Law  -  Ice Dart 2\r\n\r\n' \
    >"$work/expected.txt"
cmp -s "$plan" "$work/expected.txt" || fail "the saved plan $plan is not as expected: $(od -c "$plan")"
cp "$plan" "$work/plan.txt"
pass "the installed program saved the plan as $plan"

# The uninstaller copies itself away and ends at once; the copy does the work.
wine "$installed/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "uninstall.exe /S ended with status $?"
uninstalled() { [ ! -e "$installed/uninstall.exe" ] && ! wine reg query "$key" >/dev/null 2>&1; }
wait_for "the uninstaller removes itself and its Apps entry" 60 uninstalled
left=""
if [ -d "$installed" ]; then
    left="$( (cd "$installed" && find . -mindepth 1 ! -name Installe.txt) )"
fi
[ -z "$left" ] || fail "the uninstaller left behind in $installed:"$'\n'"$left"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start menu entry"
cmp -s "$plan" "$work/plan.txt" || fail "the plan $plan is gone or changed after uninstalling"
pass "uninstalled: nothing left but the plan"
echo "windows-release-check: passed"
