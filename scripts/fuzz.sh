#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each one for a bounded
# time, starting from its corpus in fuzz/corpus/<target>/, as many at once as
# there are processors.
#
#   scripts/fuzz.sh                    every target for 10 seconds
#   scripts/fuzz.sh --long             every target for 10 minutes
#   scripts/fuzz.sh 120 backup_archive   the named targets for 120 seconds
#
# New inputs the fuzzer finds go to build/fuzz/corpus/<target>/, crashing
# inputs to build/fuzz/findings/<target>/ (copy one into fuzz/corpus/<target>/
# once its fault is fixed, so that every test run replays it). Exits 1 when any
# target found a fault.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
korvane_install_missing "${KORVANE_BUILD_PACKAGES[@]}" "${KORVANE_FUZZ_PACKAGES[@]}"

seconds=10
targets=()
for arg in "$@"; do
    case "$arg" in
        --long) seconds=600 ;;
        ''|*[!0-9]*) targets+=("$arg") ;;
        *) seconds=$arg ;;
    esac
done
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$root"/fuzz/*_fuzz.cpp; do
        name=$(basename "$source" .cpp)
        targets+=("${name%_fuzz}")
    done
fi

build="${KORVANE_FUZZ_BUILD_DIR:-$root/build/fuzz}"
jobs=$(nproc)
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DKORVANE_FUZZ=ON -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "$jobs"

# The targets write and read their files once per input, each write synced.
source "$root/scripts/scratch_space.sh"
korvane_scratch_space korvane-fuzz "$build/tmp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

for target in "${targets[@]}"; do
    if [ ! -x "$build/fuzz/fuzz_$target" ]; then
        echo "no fuzz target named $target" >&2
        exit 2
    fi
done

# fuzz_one <target>: fuzzes the target for the given time, its output in
# build/fuzz/fuzz_<target>.log, its exit status in fuzz_<target>.status.
fuzz_one() {
    local target=$1 status=0
    local corpus="$build/corpus/$target" findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "$root/fuzz/corpus/$target" >"$build/fuzz_$target.log" 2>&1 || status=$?
    echo "$status" >"$build/fuzz_$target.status"
}

# A fuzzer keeps one processor busy: as many targets run at once as there are
# processors, each for its whole time.
for target in "${targets[@]}"; do
    while [ "$(jobs -pr | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    rm -f "$build/fuzz_$target.status"
    fuzz_one "$target" &
done
wait

failed=()
for target in "${targets[@]}"; do
    echo "fuzz_$target: ${seconds}s"
    if [ "$(cat "$build/fuzz_$target.status")" != 0 ]; then
        tail -n 60 "$build/fuzz_$target.log"
        failed+=("$target")
    else
        grep -E '^stat::number_of_executed_units|^stat::new_units_added' \
            "$build/fuzz_$target.log" | sed 's/^/    /' || true
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "faults found by: ${failed[*]} (inputs in $build/findings/)" >&2
    exit 1
fi
echo "fuzzing found nothing in ${#targets[@]} targets"
