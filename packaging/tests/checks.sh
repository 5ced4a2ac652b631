# What the installation tests share (sourced): a scratch folder $work removed
# at the end, the build's install prefix $prefix, and fail, which reports a
# check that failed and lets the others run; finish_checks ends the test.
#   source checks.sh <build folder>
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$1/CMakeCache.txt")
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
finish_checks() {
    if [ "$failures" -ne 0 ]; then
        exit 1
    fi
    echo "$*"
}
