# Sourced by scripts/tsan.sh and its plant test: the verdict on the reports
# the processes of a race run wrote (TSAN_OPTIONS log_path=<folder>/race),
# one file a process, named by program and process id.
#
#   korvane_tsan_reports <folder>   prints every report; fails when there is one
korvane_tsan_reports() {
    local folder=$1
    local reports=()
    local report
    for report in "$folder"/race*; do
        [ -e "$report" ] && reports+=("$report")
    done
    if [ ${#reports[@]} -eq 0 ]; then
        return 0
    fi
    for report in "${reports[@]}"; do
        echo "=== $(basename "$report")"
        cat "$report"
    done
    echo "tsan: ${#reports[@]} processes reported races (above; kept in $folder/)" >&2
    return 1
}
