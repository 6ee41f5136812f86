#!/usr/bin/env bash
# The Windows release, cross-built on Linux with MinGW-w64 against Qt for Windows
# (scripts/build-qt-windows.sh), and its tests under Wine.
#
# Usage: scripts/windows.sh release   writes dist/quillmark-<version>-windows-x64.zip and the
#                                     installer dist/quillmark-<version>-windows-x64-setup.exe
#        scripts/windows.sh test      builds the Windows test programs and runs them with ctest
#                                     under Wine, then the whole-program check on the unpacked zip,
#                                     the same at 144 and 192 dpi, and the release check
#                                     (documents, installer)
# Environment: JOBS (parallel jobs, default: all cores), BUILD_WINDOWS (build folder, default
# build-windows), and those of scripts/build-qt-windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-release}"
jobs="${JOBS:-$(nproc)}"
build="${BUILD_WINDOWS:-build-windows}"

case "$mode" in
    release) scripts/install-deps.sh windows ;;
    test) scripts/install-deps.sh windows-test ;;
    *) echo "usage: $0 release|test" >&2; exit 2 ;;
esac

qt="$(JOBS="$jobs" scripts/build-qt-windows.sh | tail -n 1)"

echo "== Windows build ($build, Qt in $qt)"
# A build folder configured against a Qt in another place (another cache folder) cannot be
# configured again: its toolchain file is gone. It is started afresh.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qxF "Qt6_DIR:PATH=$qt/lib/cmake/Qt6" "$build/CMakeCache.txt"; then
    echo "== $build was configured against another Qt: starting it afresh"
    rm -rf "$build"
fi
# The preset windows of CMakePresets.json, against this Qt.
QUILLMARK_WINDOWS_QT="$qt" cmake --preset windows -B "$build" >/dev/null
if [ "$mode" = release ]; then
    cmake --build "$build" -j "$jobs" --target windows_zip
    exit 0
fi
cmake --build "$build" -j "$jobs"
cmake --build "$build" -j "$jobs" --target windows_zip

# A Wine prefix of this run's own, so that nothing of the user's ~/.wine is read or changed, made
# once up front. Its server stays up for the whole run and goes with the prefix. Wine links the
# prefix's Documents, Desktop and the like to $HOME when it makes the prefix: a home of the run's
# own, so that a test saving into Documents never writes into the user's home.
run="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-wine.XXXXXX")"
prefix="$run/prefix"
mkdir "$prefix" "$run/home"
export WINEPREFIX="$prefix" WINEDEBUG=-all
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$run"
}
trap cleanup EXIT
echo "== Wine prefix $prefix"
wineserver -p </dev/null >/dev/null 2>&1
# No Mono or Gecko: nothing here needs them, and their installers would ask.
HOME="$run/home" WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init </dev/null >/dev/null 2>&1

echo "== Windows tests under Wine"
ctest --preset windows --test-dir "$build" -j "$jobs"

echo "== Whole-program check under Wine"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
scripts/windows-program-check.sh "dist/quillmark-$version-windows-x64.zip"
echo "== The program under Wine at 144 and 192 dpi"
scripts/windows-dpi-check.sh "dist/quillmark-$version-windows-x64.zip"
echo "== The release under Wine: the documents of the unpacked zip, the installer"
scripts/windows-release-check.sh "dist/quillmark-$version-windows-x64.zip" \
    "dist/quillmark-$version-windows-x64-setup.exe" "$build/quillmark_launch_recorder.exe"
echo "== Windows tests passed"
