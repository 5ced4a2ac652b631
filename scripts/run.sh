#!/usr/bin/env bash
# Installs what is missing, builds Release and runs KorvaneServer in the
# foreground with its data folders under ./var/ (a first run creates the
# configuration and a new database with its default data). Ctrl+C stops it.
#
# KORVANE_LISTEN_ADDRESS (default 127.0.0.1; empty: the configured address),
# KORVANE_CLIENT_PORT and KORVANE_ADMIN_PORT (default: the configured ports,
# 8307 and 8306 at first) change this run only.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"
korvane_install_missing "${KORVANE_BUILD_PACKAGES[@]}"

build="$root/build/run"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF \
    -DKORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target KorvaneServer

var="$root/var"
mkdir -p "$var/Korvane" "$var/user"
export KORVANE_COMMON_DATA_DIR="$var/Korvane/"
export KORVANE_USER_DATA_DIR="$var/user/"
address="${KORVANE_LISTEN_ADDRESS-127.0.0.1}"
arguments=(--database-folder "$var/KorvaneDatabase/" --log-stderr)
if [ -n "$address" ]; then
    arguments+=(--listen-address "$address")
fi
if [ -n "${KORVANE_CLIENT_PORT:-}" ]; then
    arguments+=(--client-port "$KORVANE_CLIENT_PORT")
fi
if [ -n "${KORVANE_ADMIN_PORT:-}" ]; then
    arguments+=(--admin-port "$KORVANE_ADMIN_PORT")
fi

cat <<TEXT
Starting the Korvane Server in the foreground.
  configuration, users and groups: var/Korvane/
  database:                        var/KorvaneDatabase/
  listen address:                  ${address:-as configured}
It prints the ports it listens on below (client 8307 and administrator 8306
unless configured otherwise). Then:
  - check it:   nc -z ${address:-localhost} 8307 && nc -z ${address:-localhost} 8306
  - connect a desktop or command-line client to port 8307, the
    administrator program to port 8306 (built-in account "admin"; its
    password is the setting KORVANE_ADMIN_PASSWORD)
  - stop it with Ctrl+C (or SIGTERM); it closes its database and exits.
TEXT
exec "$build/server/main/KorvaneServer" "${arguments[@]}"
