# Sourced by the scripts that run tests. Points TMPDIR at a fresh folder in
# memory (/dev/shm) when it has room, otherwise at <fallback>: the tests create
# databases and sync every write, which a slow disk makes slower.
# The folder is removed when the script ends, also when a run is cut short.
#
#   korvane_scratch_space <name> <fallback folder>
korvane_scratch_space() {
    local name=$1 fallback=$2
    local free_kib
    free_kib=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
    if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "${free_kib:-0}" -ge 4194304 ]; then
        TMPDIR=$(mktemp -d "/dev/shm/$name.XXXXXX")
    else
        TMPDIR="$fallback"
        rm -rf "$TMPDIR"
        mkdir -p "$TMPDIR"
    fi
    export TMPDIR
    trap 'rm -rf "$TMPDIR"' EXIT
}
