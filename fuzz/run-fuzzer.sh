#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time on a copy of its seed corpus (the committed seeds
# are never changed); CTest's entry Fuzz.<target> (fuzz/CMakeLists.txt). Fails on any crash, hang
# (-timeout), leak, sanitizer report or broken rule; the input that caused it is kept in the
# artifacts folder and named in the output.
#
# The mutations follow a fixed seed (FUZZ_SEED, 1 unless set), so that the test suite asks the
# same questions on every run and machine; FUZZ_SEED=0 lets libFuzzer pick one, as `make fuzz`
# does, to look further. A fault found that way gets its input added to the seeds with the fix.
#
# Usage: fuzz/run-fuzzer.sh FUZZER SEEDS WORK_DIR ARTIFACTS_DIR    (FUZZ_SECONDS: default 60)
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 artifacts=$4
seconds=${FUZZ_SECONDS:-60}
seed=${FUZZ_SEED:-1}
target=$(basename "$fuzzer")

rm -rf "$work"
mkdir -p "$work/corpus" "$artifacts"
cp "$seeds"/* "$work/corpus/"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
export QT_HASH_SEED=0 # Qt's hashes in the same order on every run, as the seed asks

log=$work/fuzzer.log
echo "== $target: ${seconds} s on $(ls "$work/corpus" | wc -l) seeds, seed $seed"
status=0
"$fuzzer" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$work/corpus" >"$log" 2>&1 || status=$?
grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb' "$log" || true
if [ "$status" -ne 0 ] ||
    grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|broken rule:' "$log"; then
    echo "run-fuzzer: $target FAILED (exit $status); log: $log" >&2
    grep -m 20 -E 'broken rule:|^  [a-z]+ |ERROR:|runtime error:|SUMMARY:|Test unit written' \
        "$log" >&2 || tail -20 "$log" >&2
    exit 1
fi
echo "no crash, hang, leak or report; corpus grew to $(ls "$work/corpus" | wc -l) inputs"
