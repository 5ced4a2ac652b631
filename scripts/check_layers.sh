#!/usr/bin/env bash
# Fails when a folder includes what its layer must not see. Dependencies point
# one way: the operating system, Qt and PoDoFo are reached only through
# platform/, widgets only through platform/ui/, and each folder below names
# the folders above it that it never includes. Prints each wrong include.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The tree to check: this checkout, or another one (its test plants includes
# in a scratch tree).
cd "${KORVANE_LAYER_CHECK_TREE:-$root}"

# The rules, one a line:  folder ; include pattern it must not use ; why
# A folder is a path prefix; "*" is every folder. Patterns are extended
# regular expressions matched against the text inside the include's quotes or
# angle brackets. "!folder" after the folder exempts that folder below it.
rules=$(cat <<'EOF'
foundation/    ; ^(transport|server|client_protocol|admin_protocol|client|admin|desktop|cli)/ ; the foundation sits below every product layer
server/engine/ ; ^(server/(productdb|app|requests|mail|main)|transport)/ ; the engine knows no product, application or transport
server/        ; ^(client|admin|desktop)/ ; the server includes no desktop program (it shares admin_protocol/ and client_protocol/)
desktop/       ; ^(client|admin)/ ; what both desktop programs share includes neither program
client/        ; ^admin/ ; the client and the administrator never include each other
admin/         ; ^client/ ; the client and the administrator never include each other
* !platform/   ; ^(sys|netinet|arpa|net|linux)/ ; operating-system headers belong to platform/
* !platform/   ; ^(unistd|poll|fcntl|signal|netdb|syslog|spawn|pwd|grp|pthread|ifaddrs|dirent|dlfcn|termios|sched|resolv)\.h$ ; operating-system headers belong to platform/
* !platform/   ; ^(png|jpeglib|jerror|ares)\.h$ ; the libraries platform/ wraps
* !platform/   ; ^curl/ ; the libraries platform/ wraps
* !platform/   ; ^X11/ ; the X server is reached only through platform/
* !platform/   ; ^(Q[A-Za-z]+|Qt[A-Za-z]+/.*)$ ; Qt belongs to platform/
* !platform/   ; ^podofo/ ; PoDoFo belongs to platform/
* !platform/ui/ ; ^(QtWidgets|QtGui)/|^Q(Widget|Application|MainWindow|Dialog|Painter|Window|GuiApplication|Pixmap|Image|Font|Color|Icon)$ ; widgets belong to platform/ui/
EOF
)

# Every include of the tree once: file, line, what it names.
includes=$(git grep --untracked -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' -- \
        '*.h' '*.hpp' '*.cpp' '*.cc' '*.c' |
    sed -E 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1\t\2\t\3/')

# What the desktop code may include besides the layer: the Qt value types the
# layer's own headers pass through, Qt's event-loop and scratch-file helpers in
# desktop tests, and the file-mode check tests make of what the code wrote.
# ui_utilities.cpp still handles paths and URLs with Qt's classes until they
# move behind ui::Services. Tests of every folder set up accounts, products and
# workflows through the administrator's protocol client (admin/shell, no window).
allowed=$(awk -F'\t' '
    ($1 ~ /^(client|admin|desktop)\// && $3 ~ /^Q(Image|String)$/) ||
    ($1 ~ /^(client|admin|desktop)\/.*(tests|testing)\// && $3 ~ /^Q(Timer|TemporaryDir|File|Dir)$/) ||
    ($1 ~ /\/tests\// && $3 == "sys/stat.h") ||
    ($1 ~ /(^|\/)(tests|testing)\// && $3 ~ /^admin\/shell\/[a-z_]+\.h$/) ||
    ($1 == "desktop/ui/ui_utilities.cpp" && $3 ~ /^Q(Dir|FileInfo|SaveFile|Url)$/) {
        print $1 "\t" $2
    }' <<<"$includes")
includes=$(awk -F'\t' 'NR == FNR { skip[$1 "\t" $2] = 1; next } !(($1 "\t" $2) in skip)' \
    <(printf '%s\n' "$allowed") <(printf '%s\n' "$includes"))

# One pass over every include: each rule, then the tests' own rule that they
# share helpers through a testing/ folder, never through another folder's tests/.
wrong=$(awk -F'\t' '
    function trim(text) { gsub(/^[ \t]+|[ \t]+$/, "", text); return text }
    NR == FNR {
        if (split($0, field, ";") < 3) next
        scope = trim(field[1])
        folder[++rules] = scope; sub(/ .*/, "", folder[rules])
        if (folder[rules] == "*") folder[rules] = ""
        exempt[rules] = (index(scope, "!") ? substr(scope, index(scope, "!") + 1) : "")
        pattern[rules] = trim(field[2])
        why[rules] = trim(field[3])
        next
    }
    {
        for (r = 1; r <= rules; r++) {
            if ((folder[r] == "" || index($1, folder[r]) == 1) &&
                (exempt[r] == "" || index($1, exempt[r]) != 1) && $3 ~ pattern[r]) {
                print $1 ":" $2 ": includes " $3 ": " why[r]
            }
        }
        if ($3 ~ /\/tests\//) {
            own = $1; sub(/\/tests\/.*/, "", own)
            theirs = $3; sub(/\/tests\/.*/, "", theirs)
            if (own != theirs) print $1 ":" $2 ": includes " $3 ": tests share helpers through testing/"
        }
    }' <(printf '%s\n' "$rules") <(printf '%s\n' "$includes"))
failed=0
if [ -n "$wrong" ]; then
    echo "$wrong"
    failed=1
fi

if [ "$failed" -ne 0 ]; then
    echo "layer check failed" >&2
    exit 1
fi
echo "layer check passed"
