#!/usr/bin/env bash
# The long runs that CI only samples, one after the other, each with its
# figures and a PASS or FAIL line, then a summary; exits 1 when any failed.
#
#   crash  the real server killed with SIGKILL at random moments under writing
#          clients and restarted, 200 times (KORVANE_CRASH_ROUNDS,
#          KORVANE_CRASH_SEED change that)
#   fuzz   every fuzz target for ten minutes (scripts/fuzz.sh --long)
#   load   100 client connections with a user's mix of requests for five
#          minutes (KORVANE_LOAD_SECONDS) on a database of 10,000 items:
#          requests per second, latency percentiles, the server's peak memory
#
#   scripts/stress.sh              all three
#   scripts/stress.sh crash load   only those
#
# The crash and load runs use a Release build with the tests in build/stress,
# so that the figures are those of an optimised server; their output is kept
# in build/stress/<run>.log.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
korvane_install_missing "${KORVANE_BUILD_PACKAGES[@]}" "${KORVANE_TEST_PACKAGES[@]}"

runs=("$@")
if [ ${#runs[@]} -eq 0 ]; then
    runs=(crash fuzz load)
fi
for run in "${runs[@]}"; do
    case "$run" in
        crash | fuzz | load) ;;
        *)
            echo "usage: scripts/stress.sh [crash] [fuzz] [load]" >&2
            exit 2
            ;;
    esac
done

build="$root/build/stress"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [[ " ${runs[*]} " == *" crash "* || " ${runs[*]} " == *" load "* ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKORVANE_BUILD_TESTS=ON -DKORVANE_BUILD_BENCH=ON >/dev/null
    cmake --build "$build" -j "$(nproc)" --target server_main_tests \
        server_items_bench
fi

results=()
# run_step <name> <command>...: runs it with its output shown and kept, and
# notes PASS or FAIL with the time it took.
run_step() {
    local name=$1
    shift
    local started=$SECONDS
    echo "=== $name"
    local status=0
    "$@" 2>&1 | tee "$build/$name.log" || status=$?
    local verdict=PASS
    if [ "$status" -ne 0 ]; then
        verdict=FAIL
    fi
    echo "=== $name: $verdict ($((SECONDS - started)) s)"
    results+=("$name: $verdict ($((SECONDS - started)) s)")
}

mkdir -p "$build"
for run in "${runs[@]}"; do
    case "$run" in
        crash)
            rounds="${KORVANE_CRASH_ROUNDS:-200}"
            run_step crash env KORVANE_CRASH_ROUNDS="$rounds" \
                "$build/server/main/server_main_tests" --gtest_filter="CrashRecoveryTest.*"
            ;;
        fuzz)
            run_step fuzz bash "$root/scripts/fuzz.sh" --long
            ;;
        load)
            run_step load "$build/bench/server_items_bench" --clients=100 \
                --seconds="${KORVANE_LOAD_SECONDS:-300}" --stored=10000 --check
            ;;
    esac
done

echo "=== summary"
failed=0
for result in "${results[@]}"; do
    echo "    $result"
    if [[ "$result" == *FAIL* ]]; then
        failed=1
    fi
done
exit "$failed"
