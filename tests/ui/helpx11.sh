#!/usr/bin/env bash
# Runs the real-window help test in an X server of its own.
# Usage: helpx11.sh TEST HELPFILE HELP_BUILT X11CLOSE ARTEFACTS
set -euo pipefail
test_program=$1 help_file=$2 help_built=$3 closer=$4 artefacts=$5

if [ "$help_built" != 1 ]; then
    echo "SKIP: the help is not part of this build"
    exit 77
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$artefacts"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
export TESSALY_HELP_FILE=$help_file TESSALY_X11CLOSE=$closer TESSALY_ARTEFACTS=$artefacts

"$test_program"
