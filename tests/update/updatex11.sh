#!/usr/bin/env bash
# Runs the real-desktop update test in an X server of its own, with openbox
# as its window manager. Usage: updatex11.sh TEST
set -euo pipefail
test_program=$1

work=$(mktemp -d)
xvfb_pid= wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# openbox with its built-in settings, nothing from the user's home.
export HOME=$work XDG_CONFIG_HOME=$work/config
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# Up once its own (unmapped) window is there.
for _ in $(seq 100); do
    xdotool search --maxdepth 1 --class openbox >/dev/null 2>&1 && break
    sleep 0.1
done
kill -0 "$wm_pid" 2>/dev/null || { echo "FAIL: openbox did not start"; cat "$work/openbox.log"; exit 1; }

"$test_program" "${@:2}"
