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

# shellcheck source=scripts/wine-check.sh
source "$here/wine-check.sh"
wine_check_begin dpi

# A prefix of the check's own: the check changes its screen resolution.
wine_prefix --own
wine_unpack "$zip"
display_start || fail "no X display"

for dpi in 144 192; do
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >/dev/null 2>&1 || fail "cannot set LogPixels"
    (cd "$folder" && exec wine quillmark.exe) >"$work/program-$dpi.log" 2>&1 &
    program=$!
    pids=("$program")
    window="$(find_window '^Quillmark 1\.0$' 90)" || fail "no window at $dpi dpi"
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
    pids=()
done
echo "windows-dpi-check: 144 and 192 dpi as expected"
