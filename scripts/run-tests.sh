#!/usr/bin/env bash
# Checks the formatting, builds Quillmark and runs the whole test suite: first in a Release
# build, then again with AddressSanitizer and UndefinedBehaviorSanitizer (any report fails the
# run), then the fuzzers. Each is one workflow of CMakePresets.json (configure, build, test), with
# warnings as errors; one kind of test alone: ctest --preset release -L gui (labels: unit, gui,
# system, package; fuzz in the preset fuzz).
# Environment: JOBS (parallel jobs, default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-$(nproc)}
export CTEST_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL

echo "== Formatting"
scripts/check-format.sh

echo "== Release build and tests"
cmake --workflow --preset release

echo "== Sanitizer build and tests"
cmake --workflow --preset sanitizers

echo "== Fuzzers"
scripts/run-fuzzers.sh
echo "== All tests passed"
