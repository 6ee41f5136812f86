#!/usr/bin/env bash
# Checks the formatting, builds Quillmark and runs the whole test suite: first in a Release
# build, then again with AddressSanitizer and UndefinedBehaviorSanitizer (any report fails the
# run), then the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "== Formatting"
scripts/check-format.sh

echo "== Release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLMARK_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Sanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMARK_SANITIZE=ON -DQUILLMARK_WERROR=ON \
      -DQUILLMARK_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -x scripts/run-fuzzers.sh ]; then
    echo "== Fuzzers"
    scripts/run-fuzzers.sh
fi
echo "== All tests passed"
