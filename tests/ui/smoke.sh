#!/usr/bin/env bash
# The real program in a real X window: start it from another working folder,
# type a loan amount into the focused field, Tab, ask it to close as a window
# manager would, and read the settings file beside the program. It runs on
# the desktop that tests/desktop/ondesktop.py starts for it.
# Usage: smoke.sh PROGRAM X11CLOSE SCREENSHOT ARTEFACTS
set -euo pipefail
program=$1 closer=$2 screenshot=$3 artefacts=$4

work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/app" "$work/elsewhere" "$artefacts"
cp "$program" "$work/app/tessaly"
# The help travels with the program.
cp "$(dirname "$program")"/vendax.qhc "$(dirname "$program")"/vendax.qch "$work/app/" 2>/dev/null || true
# So do the modules it opens on first use.
[ ! -d "$(dirname "$program")/modules" ] || ln -s "$(cd "$(dirname "$program")" && pwd)/modules" "$work/app/modules"

[ -n "${DISPLAY:-}" ] || fail "no X display (run it through tests/desktop/ondesktop.py)"
export QT_QPA_PLATFORM=xcb

cd "$work/elsewhere"
"$work/app/tessaly" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --name '^Tessaly 1\.6\.07$' | head -n 1) || fail "no main window appeared"
echo "main window: $window"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
"$screenshot" "$artefacts/main-window-start.png" || true

# The loan field has the focus when the window opens.
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 '250000'
xdotool key Tab
sleep 0.5
"$screenshot" "$artefacts/main-window-typed.png" || true

# F1 opens the help at its contents; closing the program closes the help.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key F1
help=$(timeout 20 xdotool search --sync --name '^Tessaly Help' | head -n 1) || fail "F1 opened no help window"
echo "help window: $help"
sleep 0.5
"$screenshot" "$artefacts/help-from-f1.png" || true

"$closer" 'Tessaly 1.6.07' || fail "could not send the close request"
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program did not end after the close request"; fi
wait "$app_pid" || fail "the program ended with status $?"
app_pid=
if xdotool search --name '^Tessaly Help' >/dev/null 2>&1; then fail "the help window outlived the program"; fi

ini="$work/app/Vendax.Ini"
[ -f "$ini" ] || fail "no settings file beside the program"
[ ! -e "$work/elsewhere/Vendax.Ini" ] || fail "settings file written to the working folder"
echo "--- $ini"; cat "$ini"
grep -qx 'Loan=250000' "$ini" || fail "the typed loan was not saved"
grep -qx 'Payment=786.700000000186' "$ini" || fail "payment not saved at 6-byte precision"
echo "smoke test passed"
