#!/usr/bin/env bash
# Times .ci/run as CI runs it: a fresh clone of a commit of this checkout
# (HEAD unless named), two processors (taskset -c 0,1) and no compiler cache.
# Prints the time of each part and the total, which must stay under 60
# minutes; the whole output, each line stamped with the seconds since the
# start, stays in <clone>/ci_time.log. Other work on the machine slows it:
# measure on a quiet one.
#
#   scripts/ci_time.sh [commit]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
commit=$(git -C "$root" rev-parse "${1:-HEAD}")
clone=$(mktemp -d "${TMPDIR:-/tmp}/korvane-ci.XXXXXX")
git clone -q "$root" "$clone"
git -C "$clone" checkout -q "$commit"
cd "$clone"

export CCACHE_DISABLE=1
printf -v started '%(%s)T' -1
status=0
taskset -c 0,1 bash .ci/run 2>&1 | while IFS= read -r line; do
    printf -v now '%(%s)T' -1
    printf '%6d %s\n' $((now - started)) "$line"
done >ci_time.log || status=$?
printf -v ended '%(%s)T' -1

# The parts end where CTest starts and ends its runs: the tests without a
# display, then the display tests, then the race build's tests.
# at <pattern> <n>: the second of the pattern's n-th line.
at() { awk -v n="$2" -v pattern="$1" '$0 ~ pattern && ++seen == n { print $1; exit }' ci_time.log; }
test_start=$(at ' Test project .*/build/test$' 1)
test_end=$(at 'Total Test time' 1)
display_start=$(at ' Test project .*/build/test$' 2)
display_end=$(at 'Total Test time' 2)
tsan_start=$(at ' Test project .*/build/tsan$' 1)
tsan_end=$(at 'Total Test time' 3)
# The race build runs beside the tests; it ends when its log was last written.
race_built=""
if [ -f build/test/tsan_build.log ]; then
    race_built=$(($(stat -c %Y build/test/tsan_build.log) - started))
fi
total=$((ended - started))
part() { printf '%-28s %5s s\n' "$1" "$2"; }
echo "commit $commit, .ci/run exit status $status"
part "build (sanitizers)" "${test_start:-?}"
[ -n "$test_start" ] && [ -n "$test_end" ] && part "tests (ctest)" $((test_end - test_start))
[ -n "$test_start" ] && [ -n "$race_built" ] && part "race build (beside tests)" $((race_built - test_start))
[ -n "$display_start" ] && [ -n "$display_end" ] && part "display tests (ctest)" $((display_end - display_start))
[ -n "$display_end" ] && [ -n "$tsan_start" ] && part "wait for the race build" $((tsan_start - display_end))
[ -n "$tsan_start" ] && [ -n "$tsan_end" ] && part "race tests (ctest)" $((tsan_end - tsan_start))
[ -n "$tsan_end" ] && part "fuzz build and runs" $((total - tsan_end))
part "total" "$total"
printf '%-28s %5d.%d min\n' "" $((total / 60)) $((total % 60 * 10 / 60))
echo "output: $clone/ci_time.log"
