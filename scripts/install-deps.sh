#!/usr/bin/env bash
# Installs the Debian packages Quillmark needs to build, run and test.
# Usage: scripts/install-deps.sh [build|test|package|windows|windows-test]
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev libcups2-dev libxcb1-dev
            fonts-liberation libgtest-dev libgmock-dev libbenchmark-dev xdg-utils python3)
test_pkgs=(clang clang-format libclang-rt-14-dev time xvfb xdotool libxdamage-dev libxtst-dev openbox imagemagick
           pulseaudio pulseaudio-utils sox cups printer-driver-cups-pdf poppler-utils
           dpkg-dev file desktop-file-utils appstream man-db lintian
           python3-pyatspi at-spi2-core dbus-daemon dbus-bin)
# make package: dpkg-shlibdeps works out the package's dependencies; CPack finds binaries with file.
package_pkgs=(dpkg-dev file)

# The Windows release, cross-built with MinGW-w64 (scripts/windows.sh); Qt for Windows itself comes
# from scripts/build-qt-windows.sh. Its tests run under Wine.
windows_pkgs=(cmake make ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools qt6-base-dev
              qt6-base-dev-tools googletest xz-utils nsis icoutils python3)
windows_test_pkgs=(wine wine64 xvfb xdotool xclip openbox imagemagick fonts-liberation
                   pulseaudio pulseaudio-utils cups printer-driver-cups-pdf poppler-utils)

pkgs=("${build_pkgs[@]}")
case "${1:-build}" in
    test) pkgs+=("${test_pkgs[@]}") ;;
    package) pkgs+=("${package_pkgs[@]}") ;;
    windows) pkgs=("${windows_pkgs[@]}") ;;
    windows-test) pkgs=("${windows_pkgs[@]}" "${windows_test_pkgs[@]}") ;;
esac

missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
