#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# LeakSanitizer) in the preset fuzz (build-fuzz) and runs each one, through CTest, for a bounded
# time on a copy of its seed corpus (fuzz/run-fuzzer.sh; the targets are listed once, in
# fuzz/CMakeLists.txt). Fails on any crash, hang, leak, sanitizer report or broken rule; the input
# that caused it is kept in build-fuzz/artifacts and named in the output.
#
# Usage: scripts/run-fuzzers.sh [SECONDS_PER_TARGET]    (default 60)
# Environment: FUZZ_SEED (1 unless set; 0 lets libFuzzer pick one, as `make fuzz` does), FUZZ_CXX
# (the clang++ to use), JOBS (parallel jobs, default: all cores).
# Needs: clang, libclang-rt-14-dev (libFuzzer and the sanitizer runtimes).
set -euo pipefail
cd "$(dirname "$0")/.."
export FUZZ_SECONDS=${1:-60}
export FUZZ_SEED=${FUZZ_SEED:-1}
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-$(nproc)}
export CTEST_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL

cxx=${FUZZ_CXX:-}
if [ -z "$cxx" ]; then
    for candidate in clang++ clang++-14; do
        command -v "$candidate" >/dev/null && { cxx=$candidate; break; }
    done
fi
[ -n "$cxx" ] || { echo "run-fuzzers: clang++ is missing (install clang libclang-rt-14-dev)" >&2; exit 2; }

# build-fuzz was once a project of fuzz/ alone; such a folder cannot be configured again.
if grep -q '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/fuzz$' build-fuzz/CMakeCache.txt 2>/dev/null; then
    rm -rf build-fuzz
fi
cmake --preset fuzz -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz
echo "run-fuzzers: all targets clean"
