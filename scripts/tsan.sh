#!/usr/bin/env bash
# The race check: builds the back end (the platform layer, the foundation, the
# transport, both protocols, the engine, the server, the programs their tests
# start and the load program) with ThreadSanitizer in build/tsan, and runs
# its tests with CTest, fifty clients against the race build's server among
# them. scripts/test.sh runs it after the other tests.
#
#   scripts/tsan.sh                 build, then every test of the race build
#   scripts/tsan.sh -R SocketTest   CTest's options, as scripts/test.sh takes them
#   scripts/tsan.sh --build-beside  build only, beside other work: at the
#                                   lowest priority, the processor time it
#                                   leaves idle (scripts/test.sh, beside the
#                                   other tests)
#   scripts/tsan.sh --no-build ...  the tests of the last build only
#
# Every report fails the run: a program stops at its first, and every process
# of the run, the servers and programs the tests start included, writes its
# reports to build/tsan/reports/, which must stay empty.
# scripts/tsan_suppressions.txt may list a report only with the reason it is
# harmless.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
korvane_install_missing "${KORVANE_BUILD_PACKAGES[@]}" "${KORVANE_TEST_PACKAGES[@]}"

build="${KORVANE_TSAN_BUILD_DIR:-$root/build/tsan}"
jobs=$(nproc)
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

# build_race: no load limit, as in scripts/test.sh; beside the other tests, the
# load of the work beside must not stop the build either.
build_race() {
    # clang compiles this build in two thirds of g++'s time, and its tests
    # run in from two fifths to all of the time g++'s take.
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_TSAN=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
        -DKORVANE_BUILD_TESTS=ON >/dev/null
    cmake --build "$build" -j "$jobs"
}

case "${1:-}" in
    --build-beside)
        renice -n 19 $$ >/dev/null
        build_race
        exit 0
        ;;
    --no-build) shift ;;
    *) build_race ;;
esac

source "$root/scripts/scratch_space.sh"
korvane_scratch_space korvane-tsan "$build/tmp"
source "$root/scripts/tsan_reports.sh"
reports="$build/reports"
rm -rf "$reports"
mkdir -p "$reports"
# A block up to 1 MiB has its shadow cleared in place rather than mapped
# afresh: the tests allocate such blocks by the thousand, and each new
# mapping costs every processor a flush of its address cache.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:clear_shadow_mmap_threshold=1048576:log_exe_name=1:log_path=$reports/race:suppressions=$root/scripts/tsan_suppressions.txt"
cd "$build"
status=0
ctest --output-on-failure -j "$jobs" "$@" || status=$?
korvane_tsan_reports "$reports" || status=1
exit "$status"
