#!/usr/bin/env bash
# Runs a command beside a load of one busy process per core, the way the suites are checked to
# hold on a loaded machine:
#   scripts/under-load.sh make test
#   taskset -c 0-9 scripts/under-load.sh .ci/run      (the busy processes on the cores 0 to 9)
# The busy processes are stopped when the command ends, whatever its end; its exit code is kept.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
cores=$(taskset -pc $$ | sed 's/.*: //')
busy=()
stop() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
trap stop EXIT
# Each busy process on one core of this process's own set.
for range in ${cores//,/ }; do
    first=${range%-*} last=${range#*-}
    for ((core = first; core <= last; core++)); do
        taskset -c "$core" sh -c 'while :; do :; done' &
        busy+=($!)
    done
done
echo "under-load: ${#busy[@]} busy processes on the cores $cores" >&2
"$@"
