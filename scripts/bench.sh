#!/usr/bin/env bash
# Builds Release and runs every benchmark of bench/: each bench/<name>.cpp is
# the program <name>, run with this script's arguments. The benchmarks that
# drive the real server start it through the test helpers (testing/), so the
# build has the tests configured, though it builds only the benchmarks. A
# benchmark that is not built, or that fails, is an error.
#   scripts/bench.sh [arguments for every benchmark]
# Sourced, it only defines korvane_benchmarks and korvane_bench_configure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# korvane_benchmarks: the names of the benchmarks, one a line.
korvane_benchmarks() {
    local source
    for source in "$root"/bench/*_bench.cpp; do
        basename "$source" .cpp
    done
}

# korvane_bench_configure <build folder>: configures the Release build.
korvane_bench_configure() {
    cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=ON \
        -DKORVANE_BUILD_BENCH=ON >/dev/null
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then
    return 0
fi

source "$root/scripts/packages.sh"
korvane_install_missing "${KORVANE_BUILD_PACKAGES[@]}" "${KORVANE_TEST_PACKAGES[@]}"

build="$root/build/release"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
korvane_bench_configure "$build"
mapfile -t benchmarks < <(korvane_benchmarks)
# No load limit, as in scripts/test.sh: on a busy machine it held ninja to
# one job.
cmake --build "$build" -j "$(nproc)" --target "${benchmarks[@]}"
for name in "${benchmarks[@]}"; do
    if [ ! -x "$build/bench/$name" ]; then
        echo "bench.sh: the benchmark $name was not built" >&2
        exit 1
    fi
done
for name in "${benchmarks[@]}"; do
    echo "=== $name"
    "$build/bench/$name" "$@"
done
