#!/usr/bin/env bash
# Builds the Debian package in a clean build tree of its own (prefix /usr, no tests), unpacks it
# into a throw-away root and checks what a player gets: the package's fields and dependencies,
# the exact list of installed files, the icon sizes, the desktop entry and the AppStream data
# (desktop-file-validate, appstreamcli), the manual page, no RPATH and no missing library, that
# apt would install it here, and that the unpacked program starts (offscreen).
# Run by `make test` (CTest: Package.BuildUnpackCheck).
#
# Usage: scripts/check-package.sh WORK_DIR        (the build tree and the root go in there)
# Environment: JOBS, parallel compile jobs (default 6).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=${1:?usage: scripts/check-package.sh WORK_DIR}
mkdir -p "$work"
work=$(cd "$work" && pwd)

for tool in dpkg-deb dpkg-shlibdeps dpkg-architecture desktop-file-validate appstreamcli readelf strings \
            ldd gzip lintian; do
    if ! command -v "$tool" >/dev/null; then
        echo "check-package: $tool is missing (scripts/install-deps.sh test installs it)" >&2
        exit 1
    fi
done

rm -rf "$work/root" "$work/home"
mkdir -p "$work/home"

echo "== Building the package in $work/build"
build=$work/build
rm -f "$build"/*.deb
if ! { cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
           -DCMAKE_INSTALL_BINDIR=games \
           -DQUILLMARK_BUILD_TESTS=OFF -DQUILLMARK_BUILD_BENCHMARKS=OFF &&
       cmake --build "$build" -j "${JOBS:-6}" --target package; } >"$work/build.log" 2>&1; then
    tail -40 "$work/build.log"
    echo "check-package: building the package failed (whole log: $work/build.log)" >&2
    exit 1
fi
version=$(sed -n 's/^project(Quillmark VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
deb=$build/quillmark_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
    echo "check-package: $deb was not written; the build wrote: $(ls "$build"/*.deb 2>/dev/null)" >&2
    exit 1
fi
echo "$deb"

passed=0
failed=0
out=$work/check.out
check() {
    local what=$1
    shift
    if "$@" >"$out" 2>&1; then
        echo "ok   $what"
        passed=$((passed + 1))
    else
        echo "FAIL $what"
        sed 's/^/     /' "$out"
        failed=$((failed + 1))
    fi
}

echo "== The package"
field() { dpkg-deb -f "$deb" "$1"; }
check "Package quillmark, Version $version, Section games" \
    test "$(field Package) $(field Version) $(field Section)" = "quillmark $version games"
depends=$(field Depends)
echo "     Depends: $depends"
has_all() {
    local list=$1
    shift
    for name in "$@"; do
        grep -Eq "(^|, )$name( |,|$)" <<<"$list" || { echo "no $name in: $list"; return 1; }
    done
}
# The module is the only binary that links Qt Multimedia: its dependency shows that
# dpkg-shlibdeps read it too.
check "Depends from dpkg-shlibdeps, program and module" \
    has_all "$depends" libc6 libqt6core6 libqt6widgets6 libqt6printsupport6 libqt6multimedia6
check "Depends on the window's font" has_all "$depends" fonts-liberation
check "apt would install it here" apt-get install --simulate -qq "$deb"

# What a distribution asks of a package: no error and no warning from lintian (copyright,
# changelog, the program where the games section wants it, every module naming the C library).
check "lintian: no error, no warning" lintian --fail-on error,warning "$deb"

echo "== Unpacked into $work/root"
root=$work/root
dpkg-deb -x "$deb" "$root"
expected=$(sort <<EOF
usr/games/quillmark
usr/lib/$multiarch/quillmark/quillmark_print_output.so
usr/lib/$multiarch/quillmark/quillmark_wave_output.so
usr/share/applications/org.example.quillmark.desktop
usr/share/doc/quillmark/changelog.gz
usr/share/doc/quillmark/copyright
usr/share/icons/hicolor/128x128/apps/quillmark.png
usr/share/icons/hicolor/16x16/apps/quillmark.png
usr/share/icons/hicolor/256x256/apps/quillmark.png
usr/share/icons/hicolor/32x32/apps/quillmark.png
usr/share/icons/hicolor/48x48/apps/quillmark.png
usr/share/man/man6/quillmark.6.gz
usr/share/metainfo/org.example.quillmark.metainfo.xml
usr/share/quillmark/guidearc.txt
usr/share/quillmark/guidec.txt
usr/share/quillmark/guidemage.txt
usr/share/quillmark/guidement.txt
usr/share/quillmark/stats.htm
usr/share/quillmark/suck.txt
EOF
)
check "exactly the expected files" diff <(echo "$expected") <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
check "the program is executable" test -x "$root/usr/games/quillmark"
same_documents() {
    local name bad=0
    for name in guidec.txt guidemage.txt guidement.txt guidearc.txt suck.txt stats.htm; do
        cmp "$src/dist/documents/$name" "$root/usr/share/quillmark/$name" || bad=1
    done
    return $bad
}
check "the documents are the repository's, byte for byte" same_documents

png_size() { # width x height from the PNG header
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
icons_sized() {
    local bad=0
    for size in 16 32 48 128 256; do
        local got
        got=$(png_size "$root/usr/share/icons/hicolor/${size}x${size}/apps/quillmark.png")
        [ "$got" = "${size}x${size}" ] || { echo "${size}x${size} icon is $got"; bad=1; }
    done
    return $bad
}
check "icons of 16, 32, 48, 128 and 256 pixels" icons_sized

desktop=$root/usr/share/applications/org.example.quillmark.desktop
check "desktop-file-validate" desktop-file-validate "$desktop"
entry_lines() { grep -qx 'Exec=quillmark %f' "$desktop" && grep -qx 'Icon=quillmark' "$desktop"; }
check "desktop entry starts quillmark with the icon quillmark" entry_lines
metainfo=$root/usr/share/metainfo/org.example.quillmark.metainfo.xml
check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
same_id() { # the component's id is the desktop entry's name, and its launchable that entry
    grep -q '<id>org.example.quillmark</id>' "$metainfo" &&
        grep -q '<launchable type="desktop-id">org.example.quillmark.desktop</launchable>' "$metainfo"
}
check "AppStream id and desktop entry agree: org.example.quillmark" same_id

man_page=$root/usr/share/man/man6/quillmark.6.gz
check "manual page is gzip data" gzip -t "$man_page"
if command -v man >/dev/null; then
    man_clean() { # renders, and without a warning
        local warnings
        warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$man_page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || { echo "$warnings"; return 1; }
        MANWIDTH=80 man -E UTF-8 -l "$man_page" 2>/dev/null | grep -q 'quillmark - character planner'
    }
    check "manual page renders without warnings" man_clean
    man_menus() { # a paragraph for every menu of the menu bar
        local page menu missing=0
        page=$(MANWIDTH=80 man -E UTF-8 -l "$man_page" 2>/dev/null | sed -n '/^MENUS/,/^OPTIONS/p')
        for menu in File Edit Plan Information Help; do
            grep -Eq "^       $menu( |$)" <<<"$page" || { echo "no $menu menu"; missing=1; }
        done
        return $missing
    }
    check "manual page covers the File, Edit, Plan, Information and Help menus" man_menus
fi

elves=("$root/usr/games/quillmark" "$root/usr/lib/$multiarch/quillmark/quillmark_wave_output.so"
       "$root/usr/lib/$multiarch/quillmark/quillmark_print_output.so")
no_rpath() {
    local found=0
    for f in "${elves[@]}"; do
        if readelf -d "$f" | grep -E 'RPATH|RUNPATH'; then found=1; fi
    done
    return $found
}
check "no RPATH or RUNPATH" no_rpath
all_libraries() {
    local missing=0
    for f in "${elves[@]}"; do
        if ldd "$f" | grep 'not found'; then missing=1; fi
    done
    return $missing
}
check "every library found" all_libraries
# A path into the build tree would be looked at on the player's machine, where anyone might own
# it. The program carries the build tree's module folder (QUILLMARK_MODULE_DIR), but
# io/module_loader.cpp looks there only when the program itself runs inside that build tree, which
# an installed copy never does; so this is reported for a reader to judge, not failed.
build_paths() {
    local found=0
    grep -rlF "$build" "$root" && found=1
    for f in "${elves[@]}"; do # Qt string literals are UTF-16
        if strings -a -el "$f" | grep -F "$build"; then
            echo "     in ${f#"$root"/}"
            found=1
        fi
    done
    return $found
}
if ! build_paths >"$out"; then
    echo "NOTE the build tree's path is in the installed files (see above):"
    sed 's/^/     /' "$out"
fi

# Started as a player would, without a display server: alive after three seconds means it got
# through the start-up (libraries, pictures, the window) without failing.
starts() {
    local runtime
    runtime=$(mktemp -d)
    local rc=0
    env HOME="$work/home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
        timeout 3 "$root/usr/games/quillmark" || rc=$?
    rm -rf "$runtime"
    [ $rc -eq 124 ] || { echo "the program ended with $rc within three seconds"; return 1; }
}
check "the unpacked program starts" starts

echo "check-package: $passed passed, $failed failed"
[ $failed -eq 0 ]
