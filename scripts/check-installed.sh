#!/usr/bin/env bash
# Installs the Debian package on this machine (dpkg -i: scripts/check-package.sh has already seen
# that apt-get would install it here with its dependencies) and uses the installed program as a
# player who cannot write /usr/games, on an X server of its own (Xvfb and openbox from
# scripts/display.sh, driven with xdotool):
#   - `quillmark --version` and `--help` print without a display;
#   - a Magician plan of three research steps saved with File > Save lands in the player's
#     ~/Documents/Quillmark with the right bytes, nothing beside the program;
#   - the sound module is loaded from the installed library folder;
#   - the saved plan, opened with the desktop entry's Exec line, is the plan in the window: saved
#     again under another name it gives the same lines.
# The package is removed again at the end, whether the checks passed or not; a package that was
# installed before the test is left alone (the test then fails and says so).
# Run by `make test` (CTest: Package.InstallSaveOpen), with the package that
# Package.BuildUnpackCheck built.
#
# Usage: scripts/check-installed.sh DEB WORK_DIR    (a failure's screenshot and logs go in WORK_DIR)
# Exit status 77 (skipped) when this user cannot install packages: not root and no sudo that
# works without a password.
set -euo pipefail
deb=${1:?usage: scripts/check-installed.sh DEB WORK_DIR}
work=${2:?usage: scripts/check-installed.sh DEB WORK_DIR}
if [ "$(id -u)" -eq 0 ]; then
    root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    root=(sudo -n)
else
    echo "check-installed: SKIPPED, installing a package needs root or sudo without a password"
    exit 77
fi
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -f "$work"/*.png "$work"/*.log

for tool in dpkg dpkg-query dpkg-architecture Xvfb openbox xdotool setpriv flock timeout; do
    if ! command -v "$tool" >/dev/null; then
        echo "check-installed: $tool is missing (scripts/install-deps.sh test installs it)" >&2
        exit 1
    fi
done
[ -f "$deb" ] || { echo "check-installed: no package at $deb" >&2; exit 1; }
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# shellcheck source=scripts/display.sh
source "$(dirname "$0")/display.sh"

# One installation on this machine at a time, whichever tree the test runs from: a second run
# waits for the first (the test's own time limit is longer than this wait).
lock=/run/lock/quillmark-check-installed.lock
[ -d /run/lock ] || lock=/tmp/quillmark-check-installed.lock
"${root[@]}" touch "$lock"
exec 9<"$lock"
if ! flock -w 1800 9; then
    echo "check-installed: another run has held $lock for half an hour" >&2
    exit 1
fi

installed() { [ "$(dpkg-query -W -f='${db:Status-Status}' quillmark 2>/dev/null)" = installed ]; }
if dpkg-query -W -f='${db:Status-Status}' quillmark 2>/dev/null | grep -qv '^not-installed$'; then
    echo "check-installed: quillmark is installed on this machine already" \
        "($(dpkg-query -W -f='${Version} ${db:Status-Abbrev}' quillmark)); the test installs and" \
        "removes a copy of its own, so remove it first: dpkg --purge quillmark" >&2
    exit 1
fi

# dpkg ARGS as root; while another program (apt-get, say) holds dpkg's lock, tried again each
# second for up to two minutes.
dpkg_waiting() {
    local out rc
    for _ in $(seq 120); do
        rc=0
        out=$("${root[@]}" env DEBIAN_FRONTEND=noninteractive dpkg "$@" 2>&1) || rc=$?
        [ $rc -ne 0 ] && grep -qE 'locked by another process|has locked the database' <<<"$out" || break
        sleep 1
    done
    printf '%s\n' "$out"
    return $rc
}

# What the clean-up undoes: the processes started, the package, the player's folders.
base=""
display=""
pids=()
we_installed=0
cleanup() {
    local rc=$?
    set +e
    # A signal now would end the clean-up half-way, with the package still installed.
    trap '' INT TERM
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        timeout 5 tail -s 0.1 --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null
    done
    display_stop
    if [ $we_installed -eq 1 ]; then
        local files
        files=$(dpkg-query -L quillmark 2>/dev/null)
        dpkg_waiting --purge quillmark >"$work/remove.log" 2>&1
        local left=""
        while IFS= read -r f; do
            [ -f "$f" ] && left+=" $f"
        done <<<"$files"
        if installed || [ -n "$left" ]; then
            cat "$work/remove.log"
            echo "check-installed: FAILED TO REMOVE the package; left:${left:- the package}" >&2
            rc=1
        else
            echo "ok   the package is removed again, with every file it installed"
        fi
    fi
    [ -z "$base" ] || rm -rf "$base"
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The player: nobody, with a home and a runtime folder of its own, when the test runs as root;
# otherwise the user running it, who cannot write /usr/games either.
base=$(mktemp -d /tmp/quillmark-installed.XXXXXX)
chmod 755 "$base"
home=$base/home
runtime=$base/runtime
mkdir -m 700 "$home" "$runtime"
if [ "$(id -u)" -eq 0 ]; then
    user=nobody
    group=$(id -gn nobody)
    as_player=(setpriv --reuid="$user" --regid="$group" --clear-groups --inh-caps=-all)
else
    user=$(id -un)
    as_player=()
fi

failed=0
pass() { echo "ok   $1"; }
fail() {
    echo "FAIL $1"
    shift
    [ $# -eq 0 ] || printf '%s\n' "$@" | sed 's/^/     /'
    failed=$((failed + 1))
}
# A picture of the screen for whoever reads the failure.
shoot() {
    [ -n "$display" ] && command -v import >/dev/null || return 0
    DISPLAY=$display import -window root "$work/$1.png" 2>/dev/null &&
        echo "     screen: $work/$1.png"
}
# Ends the script: what failed so far, and this.
stop_here() {
    fail "$@"
    if [ -n "$display" ]; then
        echo "     windows shown: $("${on_screen[@]}" xdotool search --onlyvisible --name . \
            getwindowname %@ 2>/dev/null | tr '\n' '|')"
    fi
    shoot failure
    echo "check-installed: $failed failed"
    exit 1
}

echo "== Installing $deb"
we_installed=1
if ! dpkg_waiting -i "$deb" >"$work/install.log" 2>&1; then
    stop_here "dpkg -i $(basename "$deb")" "$(tail -20 "$work/install.log")"
fi
installed || stop_here "the package is installed" "$(dpkg-query -W quillmark 2>&1)"
pass "dpkg -i $(basename "$deb")"

# The player's environment: only what a desktop session would give.
env_of_player=(env -i -C "$home" HOME="$home" USER="$user" LOGNAME="$user"
               PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime")
player=("${as_player[@]}" "${env_of_player[@]}")

# The game's sound folder, as a Linux player's Wine prefix holds it, with the selection sound in
# it (a tenth of a second of silence): the first selection loads the sound module.
game=$home/.wine/drive_c/Games/Magestorm
mkdir -p "$home/.wine/drive_c/windows" "$game/Sounds"
printf '[IMAGESTORM]\r\nSTARTIN=C:\\Games\\Magestorm\r\n' >"$home/.wine/drive_c/windows/engagego.ini"
le() { # a number as $2 little-endian bytes
    local i
    for ((i = 0; i < $2; i++)); do printf "\\x$(printf %02x $((($1 >> (8 * i)) & 255)))"; done
}
{
    printf RIFF; le $((36 + 2205 * 2)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 1 2
    le 22050 4; le 44100 4; le 2 2; le 16 2; printf data; le $((2205 * 2)) 4
    head -c $((2205 * 2)) /dev/zero
} >"$game/Sounds/empty.wav"
[ -z "${as_player[*]}" ] || chown -R "$user:$group" "$home" "$runtime"

echo "== The installed program, as $user"
if "${player[@]}" test -w /usr/games; then
    stop_here "$user cannot write /usr/games"
fi
pass "$user cannot write /usr/games"
found=$("${player[@]}" sh -c 'command -v quillmark' || true)
[ "$found" = /usr/games/quillmark ] && pass "quillmark on the PATH is /usr/games/quillmark" ||
    fail "quillmark on the PATH is /usr/games/quillmark" "found: ${found:-nothing}"

# Without DISPLAY: help and the version need no display.
version=$("${player[@]}" timeout 10 quillmark --version 2>&1) &&
    [ "$version" = "Quillmark $(dpkg-deb -f "$deb" Version)" ] &&
    pass "quillmark --version prints $version" ||
    fail "quillmark --version" "printed: $version"
help=$("${player[@]}" timeout 10 quillmark --help 2>&1) &&
    grep -q '^Usage: quillmark \[options\] \[file\]$' <<<"$help" &&
    grep -q -- '--version' <<<"$help" && grep -q '^  file ' <<<"$help" &&
    pass "quillmark --help prints the usage, the options and the file" ||
    fail "quillmark --help" "printed:" "$help"

echo "== An X server of the test's own"
display_start "${player[@]}" 2>"$work/display.log" ||
    stop_here "Xvfb and openbox start" "$(cat "$work/display.log")"
display=$DISPLAY
on_screen=("${player[@]}" DISPLAY="$display")
pass "Xvfb $display with openbox"

# Waits up to a minute for a shown window whose title matches $1; prints its id.
window() {
    timeout 60 "${on_screen[@]}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null |
        head -1 || true
}
keys() { timeout 10 "${on_screen[@]}" xdotool key --delay 50 "$@"; }
# Starts `quillmark ARGS...` as the player and waits for its window; sets $program and $wid.
# Every key goes to a window that has the keyboard: on a busy machine, keys pressed while a box
# is still coming up, or while the focus is on its way back from one, go elsewhere or are lost.
start() {
    "${on_screen[@]}" "$@" >>"$work/quillmark.log" 2>&1 &
    program=$!
    pids+=("$program")
    wid=$(window '^(.* - )?Quillmark 1\.0\*?$')
    [ -n "$wid" ] || stop_here "the window of $* opens" "$(tail -5 "$work/quillmark.log")"
    display_activate "$wid" || stop_here "the window of $* takes the keyboard"
}
# File > Save under the name $1, answering the name box and closing the "Saved as" box.
save_as() {
    keys alt+f s
    local box
    box=$(window '^Name$')
    [ -n "$box" ] || stop_here "File > Save asks for a name"
    display_activate "$box" || stop_here "the name box takes the keyboard"
    timeout 10 "${on_screen[@]}" xdotool type --delay 30 "$1"
    keys Return
    box=$(window '^Quillmark$')
    [ -n "$box" ] || stop_here "saving as $1 shows a message"
    display_activate "$box" || stop_here "the message box takes the keyboard"
    keys Return
}
# Ends the program with File > Exit (no question below level 8) and waits for it.
quit() {
    display_activate "$wid" || stop_here "the window takes the keyboard again"
    keys ctrl+q
    local rc=0
    timeout 60 tail -s 0.1 --pid="$program" -f /dev/null || stop_here "File > Exit ends the program"
    wait "$program" || rc=$?
    local kept=()
    for pid in "${pids[@]}"; do [ "$pid" = "$program" ] || kept+=("$pid"); done
    pids=("${kept[@]}")
    [ $rc -eq 0 ] || fail "the program ends with status 0" "it ended with $rc"
}
same_bytes() { # file $1 holds exactly the text that printf makes of $2
    # shellcheck disable=SC2059
    if [ -f "$1" ] && cmp -s "$1" <(printf "$2"); then return 0; fi
    # shellcheck disable=SC2059
    fail "$3" "expected (sed -n l):" "$(printf "$2" | sed -n l)" \
        "got:" "$( [ -f "$1" ] && sed -n l "$1" | head -40 || echo "no file $1")"
    return 1
}

lines='Level 1  -  Fire Law  -  Fire Arrow 1\r\nLevel 2  -  Fire Law  -  Fire Arrow 2\r\nLevel 3  -  Ice Law  -  Ice Dart 2\r\n\r\n'
plans=$home/Documents/Quillmark

echo "== A plan saved"
start quillmark
# A new Magician plan selects Fire Law; two research steps there, one in Ice Law.
keys F1 Return Return Down Down Down Return
save_as Christopher
saved=$plans/Christop.txt
same_bytes "$saved" "Christopher the Magician\r\n$lines" \
    "the plan is saved as ~/Documents/Quillmark/Christop.txt with the right bytes" &&
    pass "the plan is saved as ~/Documents/Quillmark/Christop.txt with the right bytes"
owner=$(stat -c %U "$saved" 2>/dev/null || true)
[ "$owner" = "$user" ] && pass "the plan belongs to $user" || fail "the plan belongs to $user" "owner: $owner"
beside=$(find /usr/games -maxdepth 1 -newer "$deb" -name '*.txt')
[ -z "$beside" ] && pass "nothing saved beside the program" || fail "nothing saved beside the program" "$beside"
module=/usr/lib/$multiarch/quillmark/quillmark_wave_output.so
grep -qF "$module" "/proc/$program/maps" && pass "the sound module is loaded from $module" ||
    fail "the sound module is loaded from $module" \
        "loaded: $(grep -o '/[^ ]*quillmark[^ ]*\.so' "/proc/$program/maps" | sort -u | tr '\n' ' ')"
quit

echo "== The plan opened again through the desktop entry"
entry=/usr/share/applications/org.example.quillmark.desktop
read -ra exec_line <<<"$(sed -n 's/^Exec=//p' "$entry")"
command=()
for word in "${exec_line[@]}"; do
    [ "$word" = %f ] && command+=("$saved") || command+=("$word")
done
[ "${exec_line[*]}" = "quillmark %f" ] || fail "the desktop entry's Exec line" "Exec=${exec_line[*]}"
start "${command[@]}"
save_as Reopened
same_bytes "$plans/Reopened.txt" "Reopened the Magician\r\n$lines" \
    "saved again as Reopened, the opened plan gives the same lines" &&
    pass "saved again as Reopened, the opened plan gives the same lines"
quit

echo "== Every menu item that opens a document"
# A stand-in for xdg-open, first in the program's PATH, writes down what it was asked to open.
mkdir -p "$base/bin"
opened=$home/opened.log
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> %s\n' "$opened" >"$base/bin/xdg-open"
chmod 755 "$base/bin" "$base/bin/xdg-open"
boxes_seen=()
# Waits up to a minute for a message box not seen before and presses $1 in it.
answer_box() {
    local id
    for _ in $(seq 600); do
        id=$("${on_screen[@]}" xdotool search --onlyvisible --name '^Quillmark$' 2>/dev/null |
            grep -vxF -f <(printf '%s\n' "${boxes_seen[@]}" 0) | head -1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || stop_here "a message box comes up for the key $1"
    boxes_seen+=("$id")
    display_activate "$id" || stop_here "the message box takes the keyboard"
    keys "$1"
}
# Waits up to half a minute for the stand-in to have been asked $1 times.
wait_opened() {
    local end=$((SECONDS + 30))
    until [ "$(wc -l <"$opened" 2>/dev/null || echo 0)" -ge "$1" ]; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}
# Opens the next document with the menu keys $@ and waits for the stand-in to be asked for it.
# On a busy machine a key of a menu walk can go astray (the menu is left open, nothing is
# opened): then the menus are closed and the walk pressed again, up to three times.
open_document() {
    local count=$(($(wc -l <"$opened" 2>/dev/null || echo 0) + 1))
    for _ in 1 2 3; do
        display_activate "$wid" || stop_here "the window takes the keyboard again"
        keys "$@"
        wait_opened "$count" && return 0
        keys Escape Escape Escape
    done
    stop_here "the menu keys $* open a document"
}
start env PATH="$base/bin:/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games" quillmark
# Information > Guides opens with its first item active: the Cleric's, then the other three.
for downs in "" Down "Down Down" "Down Down Down"; do
    # shellcheck disable=SC2086
    open_document alt+i g $downs Return
done
# Help comes after Information; "Why do I suck at Magestorm?" is its W.
open_document alt+i Right w
# Information > Stats: four boxes, then the question, answered Yes.
display_activate "$wid" || stop_here "the window takes the keyboard again"
keys ctrl+s
for key in Return Return Return Return y; do answer_box "$key"; done
wait_opened 6 || stop_here "Information > Stats opens stats.htm"
documents=/usr/share/quillmark
expected_opened="$documents/guidec.txt
$documents/guidement.txt
$documents/guidearc.txt
$documents/guidemage.txt
$documents/suck.txt
file://$documents/stats.htm"
if [ "$(cat "$opened" 2>/dev/null)" = "$expected_opened" ]; then
    pass "the four guides, suck.txt and stats.htm open from $documents"
else
    fail "the four guides, suck.txt and stats.htm open from $documents" \
        "expected:" "$expected_opened" "opened:" "$(cat "$opened" 2>/dev/null)"
fi
quit

echo "check-installed: $failed failed"
[ $failed -eq 0 ]
