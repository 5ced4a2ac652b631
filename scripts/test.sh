#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test with CTest (the display tests
# last, on two processors), then the race check of the back end
# (scripts/tsan.sh). Arguments go to CTest (scripts/test.sh -R SocketTest) and
# leave the race check out.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
korvane_install_missing "${KORVANE_BUILD_PACKAGES[@]}" "${KORVANE_TEST_PACKAGES[@]}"

# Wrong includes fail at once, before anything is built.
bash "$root/scripts/check_layers.sh"

build="${KORVANE_TEST_BUILD_DIR:-$root/build/test}"
jobs=$(nproc)
# Let every checkout of the project share the compiler cache, also for the
# files compiled with precompiled headers.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# -O1 keeps the sanitizer build quick to run; line tables are enough for its
# reports. The benchmarks stay out (scripts/bench.sh builds them): no test
# runs them, but for the load program, which the tests build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DKORVANE_BUILD_TESTS=ON -DKORVANE_BUILD_BENCH=OFF >/dev/null
# No load limit: the load average counts every processor of the machine, and
# a run held to some of them (CI's, taskset) would build one file at a time
# while anything else ran.
cmake --build "$build" -j "$jobs"

# The first two processors this run may use ("0,1" on most machines).
first_two_processors() {
    local list cpus=() part
    list=$(awk '/^Cpus_allowed_list:/ {print $2}' /proc/self/status)
    IFS=, read -ra parts <<<"$list"
    for part in "${parts[@]}"; do
        if [[ $part == *-* ]]; then
            for ((cpu = ${part%-*}; cpu <= ${part#*-} && ${#cpus[@]} < 2; ++cpu)); do cpus+=("$cpu"); done
        elif [ "${#cpus[@]}" -lt 2 ]; then
            cpus+=("$part")
        fi
    done
    local IFS=,
    echo "${cpus[*]}"
}

source "$root/scripts/scratch_space.sh"
korvane_scratch_space korvane-test "$build/tmp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if [ $# -gt 0 ]; then
    # Tests chosen by name run here only.
    cd "$build"
    ctest --output-on-failure -j "$jobs" "$@"
    exit 0
fi

# A whole run ends with the race check. Its build runs beside these tests,
# taking the processor time they leave idle as they wait on servers and peers;
# a run cut short takes it along.
setsid bash "$root/scripts/tsan.sh" --build-beside >"$build/tsan_build.log" 2>&1 &
race_build=$!
trap 'kill -- -"$race_build" 2>/dev/null || true; rm -rf "$TMPDIR"' EXIT
status=0
(cd "$build" && ctest --output-on-failure -j "$jobs" -LE display) || status=$?
# The display tests, both programs side by side on two processors whatever
# the machine: a large one then meets the load a two-processor one meets.
(cd "$build" && taskset -c "$(first_two_processors)" ctest --output-on-failure -j 2 -L display) ||
    status=$?
if ! wait "$race_build"; then
    cat "$build/tsan_build.log"
    echo "the race build failed" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
bash "$root/scripts/tsan.sh" --no-build
