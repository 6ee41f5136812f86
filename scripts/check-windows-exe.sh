#!/usr/bin/env bash
# Reads back the resources of quillmark.exe as Explorer and Windows see them (wrestool and icotool,
# package icoutils): the icon at 16, 32, 48, 128 and 256 pixels, the version information (product
# name, description, version, copyright) and the manifest (per-monitor DPI awareness, the common
# controls of version 6, asInvoker).
# Run by `make test-windows` (CTest: Windows.ExeResources).
#
# Usage: scripts/check-windows-exe.sh EXE VERSION
set -euo pipefail
exe=${1:?usage: scripts/check-windows-exe.sh EXE VERSION}
version=${2:?usage: scripts/check-windows-exe.sh EXE VERSION}
for tool in wrestool icotool strings; do
    command -v "$tool" >/dev/null || { echo "check-windows-exe: $tool is missing (icoutils)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
check() { # what, then the command
    local what=$1
    shift
    if "$@" >"$work/out" 2>&1; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        sed 's/^/     /' "$work/out"
        failed=$((failed + 1))
    fi
}

icon_sizes() {
    local sizes
    wrestool -x --type=group_icon "$exe" -o "$work/icon.ico"
    sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' |
        sort -n | tr '\n' ' ')
    [ "$sizes" = "16x16 32x32 48x48 128x128 256x256 " ] || { echo "sizes: $sizes"; return 1; }
}
check "the icon at 16, 32, 48, 128 and 256 pixels" icon_sizes

# The version resource's texts are UTF-16: each name is followed by its value.
wrestool -x --raw --type=version "$exe" >"$work/version.bin"
version_text=$(strings -a -el -n 3 "$work/version.bin")
has_value() { # name, value
    grep -A1 -xF "$1" <<<"$version_text" | tail -1 | grep -qxF "$2" ||
        { echo "no $1 \"$2\" in:"; echo "$version_text"; return 1; }
}
check "version information: product name" has_value ProductName Quillmark
check "version information: description" has_value FileDescription \
    "Quillmark, a character planner for Magestorm"
check "version information: version $version" has_value ProductVersion "$version"
check "version information: copyright" has_value LegalCopyright \
    "Copyright (c) 2026 the Quillmark authors; MIT licence"

wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest.xml"
manifest_has() { grep -qF "$1" "$work/manifest.xml" || { echo "not in the manifest: $1"; return 1; }; }
check "manifest: per-monitor DPI awareness" manifest_has '>PerMonitorV2<'
check "manifest: common controls 6" manifest_has 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
check "manifest: asInvoker" manifest_has 'level="asInvoker"'

echo "check-windows-exe: $failed failed"
[ $failed -eq 0 ]
