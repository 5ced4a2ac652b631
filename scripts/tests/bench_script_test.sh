#!/usr/bin/env bash
# scripts/bench.sh builds what it runs: configured in a scratch folder as the
# script configures its build, the build has a target for every benchmark
# the script names.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/bench.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

korvane_bench_configure "$work/build"
targets=$(ninja -C "$work/build" -t targets all | sed 's/:.*//')
benchmarks=$(korvane_benchmarks)
[ "$(wc -l <<<"$benchmarks")" -ge 10 ] || { echo "FAILED: the benchmarks were not found" >&2; exit 1; }
missing=0
while read -r name; do
    if ! grep -qx "$name" <<<"$targets"; then
        echo "FAILED: bench.sh runs $name, which its build does not define" >&2
        missing=1
    fi
done <<<"$benchmarks"
[ "$missing" -eq 0 ] && echo "every benchmark of bench.sh is a target of its build"
