#!/usr/bin/env bash
# The Windows program under Wine on screens of 144 and 192 dpi (150 % and 200 %), set through
# the prefix's LogPixels as Windows' display settings set them: the release zip's quillmark.exe
# on a private X display with a window manager (scripts/display.sh). At 144 dpi the window is
# one and a half times its 100 % width; at 192 dpi twice, and its research button shows the 2x
# picture pixel for pixel, not the 1x one blown up.
#
# Usage: scripts/windows-dpi-check.sh dist/quillmark-<version>-windows-x64.zip [folder]
# With a folder, the screenshots are kept there as wine-144dpi.png and wine-192dpi.png.
set -euo pipefail
zip="$(realpath "$1")"
keep="${2:+$(realpath "$2")}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=scripts/display.sh
source "$here/display.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-dpi.XXXXXX")"
program=""
cleanup() {
    local status=$?
    [ -z "$program" ] || kill "$program" 2>/dev/null || true
    display_stop
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT
fail() {
    echo "windows-dpi-check: $*" >&2
    exit 1
}

export WINEPREFIX="$work/prefix" WINEDEBUG=-all
unset WINEPATH
mkdir -p "$work/home"
HOME="$work/home" WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init </dev/null >/dev/null 2>&1
(cd "$work" && cmake -E tar xf "$zip")
folder="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'quillmark-*' | head -n 1)"
[ -x "$folder/quillmark.exe" ] || fail "the zip holds no quillmark-*/quillmark.exe"
display_start || fail "no X display"

for dpi in 144 192; do
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >/dev/null 2>&1 || fail "cannot set LogPixels"
    (cd "$folder" && exec wine quillmark.exe) >"$work/program-$dpi.log" 2>&1 &
    program=$!
    window="$(timeout 90 xdotool search --sync --name '^Quillmark 1\.0$' | head -n 1)" ||
        fail "no window at $dpi dpi"
    display_activate "$window" || fail "the window does not take the keyboard at $dpi dpi"
    shot="$work/wine-${dpi}dpi.png"
    # The window's size says the scale. On a busy machine the window may have the keyboard
    # before it is all drawn: at 192 dpi the research button is looked at again until it shows
    # the 2x picture, for up to a minute.
    end=$((SECONDS + 60))
    differ=""
    while :; do
        if import -window "$window" "$shot" 2>/dev/null &&
            [ "$(identify -format '%w' "$shot")" -gt 0 ]; then
            width=$(identify -format '%w' "$shot")
            height=$(identify -format '%h' "$shot")
            [ "$dpi" -eq 192 ] || break
            # The form is the window's bottom 608 rows; the research button lies at 8, 184 in it.
            top=$((height - 608 + 368))
            convert "$shot" -crop "262x42+16+$top" +repage "$work/research.png"
            differ=$(compare -metric AE "$work/research.png" "$here/../assets/research@2x.png" \
                null: 2>&1 || true)
            [ "$differ" != 0 ] || break
        fi
        if [ $SECONDS -ge $end ]; then
            [ -n "$differ" ] || fail "no screenshot at $dpi dpi"
            fail "at 192 dpi the research button is not the 2x picture ($differ pixels differ)"
        fi
        sleep 0.2
    done
    wanted=$((390 * dpi / 96))
    [ "$width" -eq "$wanted" ] || fail "at $dpi dpi the window is $width wide, not $wanted"
    echo "$dpi dpi: the window is $width x $height"
    [ -z "$keep" ] || cp "$shot" "$keep/"
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=""
done
echo "windows-dpi-check: 144 and 192 dpi as expected"
