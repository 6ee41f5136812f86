#!/usr/bin/env bash
# Fails when clang-format, with the project's .clang-format, would change any C++ source that git
# tracks, and names the files. Run from anywhere; CLANG_FORMAT picks another clang-format. The
# sources are formatted with Debian 12's clang-format 14; other versions may disagree in places.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}

if ! command -v "$clang_format" >/dev/null; then
    echo "check-format: $clang_format not found (Debian package clang-format)" >&2
    exit 1
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
unformatted=()
for f in "${files[@]}"; do
    if ! "$clang_format" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
        unformatted+=("$f")
    fi
done

if [ ${#unformatted[@]} -ne 0 ]; then
    echo "check-format: clang-format would change these files:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "Run: clang-format -i ${unformatted[*]}" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
