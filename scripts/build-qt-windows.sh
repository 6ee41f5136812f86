#!/usr/bin/env bash
# Makes Qt 6 for 64-bit Windows (qtbase only) from Debian 12's own source package qt6-base, cross-
# built with Debian's MinGW-w64, and prints the folder it is in (its last line of output).
#
# The result is kept outside the clone, in a folder named by the Qt version and a hash of the build
# options:
#   ${QUILLMARK_CACHE_DIR:-${XDG_CACHE_HOME:-~/.cache}/quillmark}/qt6-mingw-<version>-<hash>
# A folder that is complete is used as it is. Otherwise a ready-made copy of the same build is
# unpacked when one is found and its checksum matches; otherwise Qt is built from source, which
# takes about 8 minutes on 15 cores and about 34 on 2.
#
# The ready-made copy is qt6-base-<version>-mingw-w64-x86_64.tar.xz beside a SHA256SUMS file, in
# the folder named by $QUILLMARK_TOOLCHAINS_DIR, or else in ../shared/toolchains beside the clone
# (or beside the main clone, for a git worktree).
#
# Usage: scripts/build-qt-windows.sh [--from-source] [--stop-after-configure]
#   --from-source           ignore any ready-made copy and build from source
#   --stop-after-configure  download, unpack and configure only (a check of those steps); prints
#                           the build folder instead of a Qt folder
# Environment: JOBS (parallel jobs for the build, default: all cores), QUILLMARK_CACHE_DIR,
# QUILLMARK_TOOLCHAINS_DIR.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
from_source=0
stop_after_configure=0
for arg in "$@"; do
    case "$arg" in
        --from-source) from_source=1 ;;
        --stop-after-configure) stop_after_configure=1 ;;
        *) echo "unknown option: $arg" >&2; exit 2 ;;
    esac
done

log() { echo "build-qt-windows: $*" >&2; }

# The source package, pinned: the same source gives the same Qt wherever this runs. The hashes are
# those of Debian's archive; the .dsc in turn holds the hashes of the two tar files, which
# dpkg-source checks while unpacking.
src_package=qt6-base
src_version=6.4.2+dfsg-10
dsc_file=qt6-base_6.4.2+dfsg-10.dsc
dsc_sha256=1b4b5c8610a553d4211fa81e268b1a3b0a6339ae5444fdb7e60d7616da651970
# Should a point release replace that version in the archive, Debian's snapshot archive still has
# it (files checked against the hashes here and in the .dsc).
snapshot_pool=https://snapshot.debian.org/archive/debian/20250520T000000Z/pool/main/q/qt6-base
declare -A src_sha256=(
    [qt6-base_6.4.2+dfsg.orig.tar.xz]=4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e
    [qt6-base_6.4.2+dfsg-10.debian.tar.xz]=d1a2621b1acb1606db7274ccdb96654564cea04af836c5b86da94e150714d16c
)

# The Linux Qt 6.4 packages provide the host tools (moc, rcc, uic). OpenGL stays on: the Windows
# platform plugin needs it. Debian's repacked source lacks wintab and sqlite, hence tabletevent and
# sql off. Network and D-Bus are not used by the program.
qt_options=(
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_network=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_pkg_config=OFF
)
toolchain_name=mingw-w64-x86_64.cmake
options_hash="$(printf '%s\n' "$src_version" x86_64-w64-mingw32-posix "${qt_options[@]}" |
    sha256sum | cut -c1-10)"
cache_root="${QUILLMARK_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmark}"
qt_dir="$cache_root/qt6-mingw-$src_version-$options_hash"
stamp="$qt_dir/.quillmark-complete"
prebuilt_name="qt6-base-$src_version-mingw-w64-x86_64.tar.xz"

if [ -f "$stamp" ] && [ $from_source = 0 ] && [ $stop_after_configure = 0 ]; then
    log "using $qt_dir"
    echo "$qt_dir"
    exit 0
fi
mkdir -p "$cache_root"
# One run at a time per Qt folder (make windows and make test-windows may start together).
exec 9> "$qt_dir.lock"
flock 9
if [ -f "$stamp" ] && [ $from_source = 0 ] && [ $stop_after_configure = 0 ]; then
    echo "$qt_dir"
    exit 0
fi

# Folders that may hold the ready-made copy.
toolchain_dirs() {
    if [ -n "${QUILLMARK_TOOLCHAINS_DIR:-}" ]; then
        echo "$QUILLMARK_TOOLCHAINS_DIR"
    fi
    echo "$repo/../shared/toolchains"
    local common
    if common="$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir 2>/dev/null)"; then
        echo "$(dirname "$common")/../shared/toolchains"
    fi
}

unpack_prebuilt() {
    local dir="$1"
    local archive="$dir/$prebuilt_name"
    [ -f "$archive" ] && [ -f "$dir/SHA256SUMS" ] || return 1
    local expected
    expected="$(awk -v f="$prebuilt_name" '$2 == f || $2 == "*" f { print $1 }' "$dir/SHA256SUMS")"
    if [ -z "$expected" ]; then
        log "$dir/SHA256SUMS has no line for $prebuilt_name"
        return 1
    fi
    log "checking $archive"
    if [ "$(sha256sum "$archive" | cut -d' ' -f1)" != "$expected" ]; then
        log "checksum of $archive does not match SHA256SUMS: not used"
        return 1
    fi
    local tmp
    tmp="$(mktemp -d "$cache_root/.unpack.XXXXXX")"
    log "unpacking into $qt_dir"
    if ! tar -xJf "$archive" -C "$tmp" || [ ! -x "$tmp/qt6-mingw/bin/qt-cmake" ]; then
        log "$archive does not hold qt6-mingw/bin/qt-cmake: not used"
        rm -rf "$tmp"
        return 1
    fi
    rm -rf "$qt_dir"
    mv "$tmp/qt6-mingw" "$qt_dir"
    rmdir "$tmp"
    echo "$prebuilt_name $expected" > "$stamp"
}

if [ $from_source = 0 ] && [ $stop_after_configure = 0 ]; then
    while read -r dir; do
        if unpack_prebuilt "$dir"; then
            echo "$qt_dir"
            exit 0
        fi
    done < <(toolchain_dirs)
    log "no ready-made copy found; building Qt from source"
fi

# ---------------------------------------------------------------------------------------------
# From source.

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
need=(cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools qt6-base-dev qt6-base-dev-tools
      dpkg-dev xz-utils perl python3 apt)
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    log "installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
host_qt="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
if [ "${host_qt%%+*}" != "${src_version%%+*}" ]; then
    log "the host tools are Qt $host_qt, the source is $src_version: they must be the same Qt"
    exit 1
fi

work="$cache_root/qt6-mingw-$src_version-$options_hash.work"
rm -rf "$work"
mkdir -p "$work"

# Source packages through a private apt setup: the machine's own Debian sources as deb-src, with
# lists and cache of its own, so /etc stays untouched.
apt_dir="$work/apt"
mkdir -p "$apt_dir/etc" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # One-line form; only Debian's own archives (others may have no sources).
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' "$f"
done > "$apt_dir/etc/debian-src.list"
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 form: each stanza whose URIs name a Debian archive, with Types: deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)URIs:[^\n]*debian/ && !/(^|\n)Enabled:[[:space:]]*no/ {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print
         }' "$f"
done > "$apt_dir/etc/debian-src.sources"
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/etc"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
# apt's download user could not write into these folders.
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o APT::Sandbox::User=root)
src="$work/src"
mkdir -p "$src"
log "downloading $src_package $src_version"
got_source=0
if apt-get "${apt_opts[@]}" -qq update &&
    (cd "$src" && apt-get "${apt_opts[@]}" -qq source --download-only "$src_package=$src_version"); then
    got_source=1
else
    log "the archive no longer offers $src_version; trying Debian's snapshot archive"
    for f in "$dsc_file" "${!src_sha256[@]}"; do
        hash="${src_sha256[$f]:-$dsc_sha256}"
        /usr/lib/apt/apt-helper download-file "$snapshot_pool/$f" "$src/$f" "SHA256:$hash" &&
            got_source=1 || { got_source=0; break; }
    done
fi
if [ $got_source = 0 ]; then
    log "could not download the source package"
    exit 1
fi
if [ "$(sha256sum "$src/$dsc_file" | cut -d' ' -f1)" != "$dsc_sha256" ]; then
    log "$dsc_file is not the one this script was written for"
    exit 1
fi
for f in "${!src_sha256[@]}"; do
    if [ "$(sha256sum "$src/$f" | cut -d' ' -f1)" != "${src_sha256[$f]}" ]; then
        log "$f does not match its checksum"
        exit 1
    fi
done
log "unpacking the source"
# dpkg-source checks the tar files against the .dsc and applies Debian's patches.
dpkg-source --no-copy -x "$src/$dsc_file" "$work/qtbase" >/dev/null 2>"$work/unpack.log" || {
    cat "$work/unpack.log" >&2
    exit 1
}

# The installed Qt remembers where its toolchain file was, so the file lives inside the Qt folder.
# A check of the configure step leaves a Qt folder that is already there alone.
if [ $stop_after_configure = 1 ]; then
    toolchain="$work/$toolchain_name"
else
    rm -rf "$qt_dir"
    mkdir -p "$qt_dir"
    toolchain="$qt_dir/$toolchain_name"
fi
cp "$repo/cmake/$toolchain_name" "$toolchain"

log "configuring"
cmake -S "$work/qtbase" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$qt_dir" \
    "${qt_options[@]}" > "$work/configure.log" 2>&1 || {
    tail -40 "$work/configure.log" >&2
    log "configure failed; the whole log is $work/configure.log"
    exit 1
}
if [ $stop_after_configure = 1 ]; then
    log "configured in $work/build (stopped there as asked)"
    echo "$work/build"
    exit 0
fi

log "building with $jobs jobs (log: $work/build.log)"
if ! cmake --build "$work/build" -j "$jobs" > "$work/build.log" 2>&1; then
    tail -40 "$work/build.log" >&2
    log "build failed; the whole log is $work/build.log"
    exit 1
fi
cmake --install "$work/build" > "$work/install.log" 2>&1
echo "$src_version from source, options $options_hash" > "$stamp"
rm -rf "$work"
log "Qt for Windows is in $qt_dir"
echo "$qt_dir"
