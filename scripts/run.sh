#!/usr/bin/env bash
# Installs what is missing, builds the four programs (Release) and runs
# KorvaneServer with its data folders under ./var/ (a first run creates the
# configuration, the first administrator password and a new database with its
# default data). With a display (DISPLAY or WAYLAND_DISPLAY) it also opens
# KorvaneAdministrator, set to log in to this server. It prints the first
# administrator password and the commands that start KorvaneClient and
# KVCommandLine against the same server. The desktop programs keep their
# options under ./var/ too, so a run never touches the user's own settings;
# ./var/ is private to the user. When a server (an earlier run's) still
# serves ./var/, or holds a port asked for here, it names that process and
# starts nothing. Ctrl+C stops what it started, the server last.
#
# KORVANE_LISTEN_ADDRESS (default 127.0.0.1; empty: the configured address),
# KORVANE_CLIENT_PORT and KORVANE_ADMIN_PORT (default: the configured ports,
# 8307 and 8306 at first; 0: any free port) change this run only.
# KORVANE_RUN_BUILD_DIR names a build folder whose programs are already built
# (nothing is installed or built then), KORVANE_RUN_VAR another data folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ -n "${KORVANE_RUN_BUILD_DIR:-}" ]; then
    build="$KORVANE_RUN_BUILD_DIR"
else
    source "$root/scripts/packages.sh"
    korvane_install_missing "${KORVANE_BUILD_PACKAGES[@]}"
    build="$root/build/run"
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF \
        -DKORVANE_BUILD_BENCH=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" \
        --target KorvaneServer KorvaneAdministrator KorvaneClient KVCommandLine
fi
server_program="$build/server/main/KorvaneServer"
administrator_program="$build/admin/main/KorvaneAdministrator"
client_program="$build/client/main/KorvaneClient"
console_program="$build/cli/KVCommandLine"

var="${KORVANE_RUN_VAR:-$root/var}"
# The server's configuration, accounts and database are nobody else's: new
# files are private, and so is the folder of those an earlier run made.
umask 077
mkdir -p "$var/Korvane" "$var/user"
chmod 700 "$var"
export KORVANE_COMMON_DATA_DIR="$var/Korvane/"
export KORVANE_USER_DATA_DIR="$var/user/"
ports_file="$var/ports.txt"
address="${KORVANE_LISTEN_ADDRESS-127.0.0.1}"
# The database is the server's default, KorvaneDatabase/ in its data folder,
# so that the folder the administrator sets or a restore writes serves the
# next run too (a folder given on the command line would win over it). An
# earlier run.sh kept it beside the data folder: that one stays where it is
# and is reached through a link.
if [ -d "$var/KorvaneDatabase" ] && [ ! -e "$var/Korvane/KorvaneDatabase" ] &&
    [ ! -L "$var/Korvane/KorvaneDatabase" ]; then
    ln -s ../KorvaneDatabase "$var/Korvane/KorvaneDatabase"
fi
arguments=(--log-stderr --ports-file "$ports_file")
if [ -n "$address" ]; then
    arguments+=(--listen-address "$address")
fi
if [ -n "${KORVANE_CLIENT_PORT:-}" ]; then
    arguments+=(--client-port "$KORVANE_CLIENT_PORT")
fi
if [ -n "${KORVANE_ADMIN_PORT:-}" ]; then
    arguments+=(--admin-port "$KORVANE_ADMIN_PORT")
fi
# The programs connect where the server listens; on every interface,
# this computer's loopback reaches it.
case "$address" in
    "" | 0.0.0.0) host=127.0.0.1 ;;
    *) host="$address" ;;
esac

# The server that holds a lock file (its data folder's or its database
# folder's): the process the file names, while the file is locked (the system
# lists the lock under the file's inode). "?" when it is locked by a process
# the file does not name; nothing when it is free.
lock_holder() {
    local lock="$1"
    [ -f "$lock" ] || return 0
    local inode
    inode=$(stat -c %i "$lock")
    awk -v inode="$inode" '{ n = split($0, f, " ");
            for (i = 1; i <= n; ++i) if (f[i] ~ /^[0-9a-f]+:[0-9a-f]+:[0-9]+$/) {
                split(f[i], id, ":"); if (id[3] == inode) found = 1 } }
        END { exit !found }' /proc/locks || return 0
    local pid
    pid=$(head -c 20 "$lock" | tr -dc '0-9')
    if [ -n "$pid" ] && [ -d "/proc/$pid" ]; then
        echo "$pid"
    else
        echo "?"
    fi
}

# What listens on the TCP port: "KorvaneServer (process 1234)", or "a
# process of another user" when the system does not say; nothing when free.
port_holder() {
    local line
    line=$(ss -Hltnp "( sport = :$1 )" 2>/dev/null | sed -n 1p)
    [ -n "$line" ] || return 0
    local holder
    holder=$(sed -n 's/.*users:(("\([^"]*\)",pid=\([0-9]*\),.*/\1 (process \2)/p' <<<"$line")
    echo "${holder:-a process of another user}"
}

# The server that serves var/: the one holding its data folder, or its
# database folder under a data folder of its own.
var_holder() {
    local holder
    holder=$(lock_holder "$var/Korvane/KorvaneServer.lock")
    [ -n "$holder" ] || holder=$(lock_holder "$var/Korvane/KorvaneDatabase/DatabaseFolder.lock")
    echo "$holder"
}

# An earlier run's server (or any other) that still serves this data folder
# is not joined by a second one: it would write the same files.
holder=$(var_holder)
if [ -n "$holder" ]; then
    if [ "$holder" = "?" ]; then
        echo "$var/ is already served by another Korvane Server; stop it first." >&2
    else
        echo "$var/ is already served by the Korvane Server process $holder (an earlier" \
            "run.sh?); stop it first (kill $holder) or set KORVANE_RUN_VAR to another folder." >&2
    fi
    exit 1
fi
# Ports named for this run must be free; the configured ones the server
# checks itself and names when taken.
for wanted in "client:${KORVANE_CLIENT_PORT:-0}" "administrator:${KORVANE_ADMIN_PORT:-0}"; do
    port=${wanted#*:}
    [ "$port" != 0 ] || continue
    holder=$(port_holder "$port")
    if [ -n "$holder" ]; then
        echo "The ${wanted%%:*} port $port is taken by $holder; stop it first or choose" \
            "another port." >&2
        exit 1
    fi
done

# Only now, with no other server on var/: the file may be a running one's.
rm -f "$ports_file"

# The programs run in sessions of their own, so that Ctrl+C reaches only this
# script, which stops them in order: the administrator, then the server.
server_pid=""
administrator_pid=""
stop_started() {
    local code=$?
    trap - EXIT INT TERM
    # Output that nobody reads any more (a pipe closed by the same Ctrl+C)
    # must not end the script before it has stopped the programs.
    trap '' PIPE
    set +e
    if [ -n "$administrator_pid" ] && kill -0 "$administrator_pid" 2>/dev/null; then
        echo "Stopping KorvaneAdministrator."
        kill -TERM "$administrator_pid" 2>/dev/null || true
        wait "$administrator_pid" 2>/dev/null || true
    fi
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        echo "Stopping the Korvane Server."
        kill -TERM "$server_pid" 2>/dev/null || true
        # Stopped here: the script ends as the server's stop did.
        code=0
        wait "$server_pid" || code=$?
    fi
    exit "$code"
}
trap stop_started EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "Starting the Korvane Server (data in $var/)."
setsid "$server_program" "${arguments[@]}" &
server_pid=$!
while [ ! -s "$ports_file" ]; do
    if ! kill -0 "$server_pid" 2>/dev/null; then
        wait "$server_pid" && code=0 || code=$?
        server_pid=""
        echo "The Korvane Server ended before it listened (exit code $code); its log above" \
            "says why." >&2
        holder=$(var_holder)
        if [ -n "$holder" ]; then
            echo "$var/ is served by the Korvane Server process $holder." >&2
        fi
        exit "$code"
    fi
    sleep 0.1
done
client_port=$(awk '$1 == "client" { print $2 }' "$ports_file")
admin_port=$(awk '$1 == "administrator" { print $2 }' "$ports_file")

if [ -n "${KORVANE_ADMIN_PASSWORD:-}" ]; then
    password="as configured in KORVANE_ADMIN_PASSWORD"
else
    password=$(sed -n 's/^KORVANE_ADMIN_PASSWORD=//p' "$var/Korvane/KorvaneSecrets.cfg" 2>/dev/null)
    password="${password:-not in $var/Korvane/KorvaneSecrets.cfg}"
fi

cat <<TEXT

The Korvane Server is listening on $host: client port $client_port, administrator port $admin_port.
  configuration, users and groups:  $var/Korvane/
  database:                         $var/Korvane/KorvaneDatabase/, or the folder
                                    a restore or the administrator chose
  check it:   ss -ltn 'sport = :$client_port or sport = :$admin_port'

Administrator account "admin", first password: $password
  (the KORVANE_ADMIN_PASSWORD line of $var/Korvane/KorvaneSecrets.cfg;
  change it in KorvaneAdministrator under Manage Administrators)
  The administrator logs in with KorvaneAdministrator only, and makes there
  (Manage Users) the users who log in to KorvaneClient and KVCommandLine.

Start the desktop client (its options are kept in $var/user/):
  KORVANE_USER_DATA_DIR=$var/user/ $client_program --server $host:$client_port
Run console commands as such a user (KVCommandLine --help lists them):
  $console_program -login $host $client_port <user name> <password> -logout
The administrator program:
  KORVANE_USER_DATA_DIR=$var/user/ $administrator_program --server $host:$admin_port

Stop everything with Ctrl+C.
TEXT

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Opening KorvaneAdministrator: log in as admin with the password above."
    setsid "$administrator_program" --server "$host:$admin_port" &
    administrator_pid=$!
fi

# Until the server ends or Ctrl+C; closing the administrator leaves the
# server running.
code=0
wait "$server_pid" || code=$?
server_pid=""
exit "$code"
