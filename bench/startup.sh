#!/usr/bin/env bash
# Start-up benchmark under its own Xvfb: Tessaly against an empty Qt window.
# Usage: startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1 runs=${2:-15}
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$work/display")" QT_QPA_PLATFORM=xcb
# A copy of the program keeps its settings file out of the build folder.
cp "$build/bin/tessaly" "$work/tessaly"
"$build/bench/startup_bench" "$runs" "$work/tessaly" 'Tessaly 1.6.07' "$build/bench/emptywindow" 'Empty 612x417'
