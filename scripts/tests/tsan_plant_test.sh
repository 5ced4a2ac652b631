#!/usr/bin/env bash
# The race check proves itself on a planted race (race_plant.cpp): a member
# written without the lock that guards it fails the run, whether the program
# itself writes it or a child process that the program started and whose end
# it ignores; the same writes under the lock pass. Runs under the options of
# the race run (scripts/tsan.sh), with its reports kept apart from the run's.
#
#   tsan_plant_test.sh <race_plant program>
set -euo pipefail
plant=$1
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tsan_reports.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}log_exe_name=1:log_path=$scratch/race"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# mode ; the program's exit ; the run's verdict
while IFS=';' read -r mode exit_expected verdict_expected; do
    rm -f "$scratch"/race*
    status=0
    "$plant" "$mode" >/dev/null 2>"$scratch/stderr" || status=$?
    if [ "$exit_expected" = zero ] && [ "$status" -ne 0 ]; then
        fail "$mode: the program failed ($status): $(cat "$scratch/stderr")"
    elif [ "$exit_expected" = nonzero ] && [ "$status" -eq 0 ]; then
        fail "$mode: the program passed"
    fi
    verdict=passes
    korvane_tsan_reports "$scratch" >"$scratch/verdict" 2>&1 || verdict=fails
    if [ "$verdict" != "$verdict_expected" ]; then
        fail "$mode: the run $verdict: $(cat "$scratch/verdict")"
    elif [ "$verdict" = fails ] && ! grep -q "AddUnlocked" "$scratch/verdict"; then
        fail "$mode: the report does not name the unlocked write: $(cat "$scratch/verdict")"
    fi
done <<'CASES'
locked;zero;passes
unlocked;nonzero;fails
child;zero;fails
CASES

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "the race check reports each planted race and passes the locked writes"
