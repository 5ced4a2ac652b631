#!/usr/bin/env bash
# Runs a command on an X display of its own: a new Xvfb (1600x1000, 24-bit)
# on the first free display number, with the openbox window manager, both
# ended when the command ends. Its exit status is the command's.
#
# KORVANE_TEST_DISPLAY=:0 runs the command on that display instead (a
# desktop you watch, or an Xvfb you look at with a VNC viewer), with no
# server or window manager of ours.
set -euo pipefail

if [ -n "${KORVANE_TEST_DISPLAY:-}" ]; then
    DISPLAY="$KORVANE_TEST_DISPLAY" exec "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-xvfb-XXXXXX")
xvfb_pid=""
wm_pid=""
finish() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

# Xvfb writes the number it took once it accepts connections.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 600); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The window manager has taken the screen once it names itself on the root
# window.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; exit 1; }
    sleep 0.05
done

# fontconfig's caches, which the display tests load to measure text, live
# until the process ends: they are no leak of ours.
suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/display_leak_suppressions.txt"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions"

set +e
"$@"
status=$?
set -e
exit "$status"
