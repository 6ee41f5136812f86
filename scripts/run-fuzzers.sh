#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# LeakSanitizer) in a build directory of their own and runs each one for a bounded time on a
# copy of its seed corpus (fuzz/corpus/<target>/; the committed seeds are never changed). Fails
# on any crash, hang (-timeout), leak, sanitizer report or broken rule; the input that caused it
# is kept in the artifacts folder and named in the output.
#
# The mutations follow a fixed seed (FUZZ_SEED, 1 unless set), so that the test suite asks the
# same questions on every run and machine; FUZZ_SEED=0 lets libFuzzer pick one, as `make fuzz`
# does, to look further. A fault found that way gets its input added to the seeds with the fix.
#
# Usage: scripts/run-fuzzers.sh [SECONDS_PER_TARGET] [BUILD_DIR]    (defaults: 60, build-fuzz)
# Needs: clang, libclang-rt-14-dev (libFuzzer and the sanitizer runtimes).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}
jobs=$(nproc)
seed=${FUZZ_SEED:-1}

cxx=${FUZZ_CXX:-}
if [ -z "$cxx" ]; then
    for candidate in clang++ clang++-14; do
        command -v "$candidate" >/dev/null && { cxx=$candidate; break; }
    done
fi
[ -n "$cxx" ] || { echo "run-fuzzers: clang++ is missing (install clang libclang-rt-14-dev)" >&2; exit 2; }

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLMARK_WERROR=ON >/dev/null
# The settings file on disk, the sound paths, the wave check, the plan file's text and plan codes.
more_targets=(fuzz_settings_file fuzz_sound_path fuzz_wave_check fuzz_plan_text fuzz_plan_code)
cmake --build "$build" -j "$jobs" --target fuzz_ini_reader fuzz_plan_name fuzz_plan_reader
cmake --build "$build" -j "$jobs" --target "${more_targets[@]}"

work=$build/run
artifacts=$build/artifacts
rm -rf "$work"
mkdir -p "$work" "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
export QT_HASH_SEED=0 # Qt's hashes in the same order on every run, as the seed asks

failed=()
for target in fuzz_ini_reader fuzz_plan_name fuzz_plan_reader "${more_targets[@]}"; do
    corpus=$work/$target
    mkdir -p "$corpus"
    cp fuzz/corpus/"$target"/* "$corpus"/
    log=$work/$target.log
    echo "== $target: ${seconds} s on $(ls "$corpus" | wc -l) seeds"
    status=0
    "$build/$target" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        "$corpus" >"$log" 2>&1 || status=$?
    grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb' "$log" || true
    if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|broken rule:' "$log"; then
        echo "run-fuzzers: $target FAILED (exit $status); log: $log" >&2
        grep -E 'ERROR:|runtime error:|broken rule:|SUMMARY:|Test unit written' "$log" >&2 || tail -20 "$log" >&2
        failed+=("$target")
    else
        echo "   no crash, hang, leak or report; corpus grew to $(ls "$corpus" | wc -l) inputs"
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    # Once more at the end, where a log cut to its last lines still shows it.
    for target in "${failed[@]}"; do
        echo "run-fuzzers: $target:" >&2
        grep -m 8 -E 'broken rule:|^  [a-z]+ |ERROR:|runtime error:|SUMMARY:|Test unit written' \
            "$work/$target.log" >&2 || true
    done
    echo "run-fuzzers: failed: ${failed[*]}" >&2
    exit 1
fi
echo "run-fuzzers: all targets clean"
