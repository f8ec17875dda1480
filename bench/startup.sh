#!/usr/bin/env bash
# Start-up benchmark on a desktop of its own (Xvfb with openbox): Tessaly's
# main window painted, and its splash, against an empty Qt window, in
# interleaved pairs.
# Usage: startup.sh BUILD_DIR [PAIRS]   (15 by default; fewer only to see it run)
set -euo pipefail
build=$1 runs=${2:-15}
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb ${openbox:-} 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$work/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
# The window manager places, frames and maps the windows, as on a desktop.
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
# A copy of the program keeps its settings file out of the build folder.
cp "$build/bin/tessaly" "$work/tessaly"
# Its modules beside it, as the program finds them (opened after the paint).
[ ! -d "$build/bin/modules" ] || ln -s "$(cd "$build/bin" && pwd)/modules" "$work/modules"
"$build/bench/startup_bench" "$runs" "$work/tessaly" 'Tessaly 1.6.07|Tessaly' \
  "$build/bench/emptywindow" 'Empty 612x417'
