#!/usr/bin/env bash
# Runs scripts/run.sh as a newcomer does, on the display it is given (CTest
# runs it under scripts/display_session.sh: an Xvfb of its own with a window
# manager), with the programs of a build: the server starts, KorvaneAdministrator opens
# its log-in for that server, and logging in as admin with the first password
# the script printed connects it. Ctrl+C then stops the administrator first
# and the server last, cleanly. A failure leaves a picture of the screen in
# <build>/gui_failures/.
#   run_script_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# Job control: run.sh gets a process group of its own and takes SIGINT as it
# would from a terminal's Ctrl+C.
set -m

work=$(mktemp -d)
run_pid=""
finish() {
    local code=$?
    if [ "$code" -ne 0 ] && [ -n "${DISPLAY:-}" ]; then
        mkdir -p "$build/gui_failures"
        import -display "$DISPLAY" -window root "$build/gui_failures/run_script.png" 2>/dev/null || true
        echo "--- run.sh said:" >&2
        cat "$work/run.log" >&2 || true
    fi
    if [ -n "$run_pid" ] && kill -0 "$run_pid" 2>/dev/null; then
        kill -TERM "$run_pid" 2>/dev/null || true
        wait "$run_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$code"
}
trap finish EXIT

# Fails the test unless the command succeeds.
check() {
    "$@" || { echo "FAILED: $*" >&2; exit 1; }
}
gone() { ! kill -0 "$1" 2>/dev/null; }

# Waits up to $1 seconds for the command after it to succeed.
within() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "FAILED: not within ${seconds}s: $*" >&2
            return 1
        fi
        sleep 0.1
    done
}

[ -n "${DISPLAY:-}" ] || { echo "no X display: run under scripts/display_session.sh" >&2; exit 1; }
unset WAYLAND_DISPLAY

# Under X, Qt's keyboard setup (libxkbcommon-x11) gives strndup names that
# have no terminator within their length, which the sanitizer's strict string
# check reports in every start; the offscreen tests never load it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"

# The one-instance socket of the programs lives in TMPDIR: another test's
# administrator must not answer for this one.
mkdir -p "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" KORVANE_RUN_BUILD_DIR="$build" \
    KORVANE_RUN_VAR="$work/var" KORVANE_CLIENT_PORT=0 KORVANE_ADMIN_PORT=0 \
    bash "$root/scripts/run.sh" >"$work/run.log" 2>&1 &
run_pid=$!

printed() { grep -qF -- "$1" "$work/run.log"; }
within 120 printed "Opening KorvaneAdministrator"
password=$(sed -n 's/^KORVANE_ADMIN_PASSWORD=//p' "$work/var/Korvane/KorvaneSecrets.cfg")
admin_port=$(awk '$1 == "administrator" { print $2 }' "$work/var/ports.txt")
check test -n "$password"
check test -n "$admin_port"
check printed "first password: $password"
check printed "KorvaneClient --server 127.0.0.1:"
check printed "KVCommandLine -login 127.0.0.1 "
# The administrator is told where to log in, and where the users come from.
check printed "The administrator logs in with KorvaneAdministrator only"
server_pid=$(ss -Htlnp "( sport = :$admin_port )" | sed -n 's/.*pid=\([0-9]*\).*/\1/p' | sed -n 1p)
check test -n "$server_pid"

# The log-in opens by itself, set to this server.
login_window() { xdotool search --onlyvisible --name '^Log In to Korvane Server$' 2>/dev/null | sed -n 1p; }
login_open() { test -n "$(login_window)"; }
within 120 login_open
window=$(login_window)
administrator_pid=$(xdotool getwindowpid "$window")
xdotool windowfocus --sync "$window"
xdotool type --delay 10 admin
xdotool key Tab
xdotool type --delay 10 "$password"
xdotool key Return

# Logged in: the dialog has closed and the administrator holds a connection
# to the administrator port.
connected() {
    [ -z "$(login_window)" ] &&
        [ -n "$(ss -Htn state established "( dport = :$admin_port )" 2>/dev/null)" ]
}
within 120 connected
# Its options, in the run's folder, keep the server it was given.
check test -s "$work/var/user/KorvaneAdministrator.cfg"

# The run's data is the user's alone.
check test "$(stat -c %a "$work/var")" = 700
check test -z "$(find "$work/var/Korvane" -perm /077 -print -quit)"
# The database is the server's default one, where a restore's folder would
# take its place for the next run too.
check test -s "$work/var/Korvane/KorvaneDatabase/DatabaseSchema.dat"

# A second run.sh on the same var/, or asking for a port the first holds,
# names the first's server and starts nothing: the first keeps its ports file.
client_port=$(awk '$1 == "client" { print $2 }' "$work/var/ports.txt")
ports_before=$(cat "$work/var/ports.txt")
second_run() {
    TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" KORVANE_RUN_BUILD_DIR="$build" \
        DISPLAY= KORVANE_CLIENT_PORT="$1" KORVANE_ADMIN_PORT=0 KORVANE_RUN_VAR="$2" \
        bash "$root/scripts/run.sh" >"$work/second.log" 2>&1
}
for attempt in "0 $work/var" "$client_port $work/other"; do
    set -- $attempt
    code=0
    second_run "$1" "$2" || code=$?
    check test "$code" -eq 1
    check grep -q "process $server_pid" "$work/second.log"
    if grep -q "Starting the Korvane Server" "$work/second.log"; then
        echo "FAILED: a second server was started: $(cat "$work/second.log")" >&2
        exit 1
    fi
done
check kill -0 "$server_pid"
check test "$(cat "$work/var/ports.txt" 2>/dev/null)" = "$ports_before"

# Ctrl+C: the administrator goes first, the server last and cleanly.
kill -INT -- "-$run_pid"
code=0
wait "$run_pid" || code=$?
run_pid=""
check test "$code" -eq 0
check gone "$administrator_pid"
check gone "$server_pid"
check printed "0x40020101"
administrator_line=$(grep -n "Stopping KorvaneAdministrator" "$work/run.log" | cut -d: -f1)
server_line=$(grep -n "Stopping the Korvane Server" "$work/run.log" | cut -d: -f1)
check test -n "$administrator_line"
check test -n "$server_line"
check test "$administrator_line" -lt "$server_line"
echo "run.sh opened the administrator, which logged in, and stopped both in order"
