#!/usr/bin/env bash
# Runs the real-window help test on a desktop of its own (tests/desktop/ondesktop.py).
# Usage: helpx11.sh TEST HELPFILE HELP_BUILT X11CLOSE ARTEFACTS
set -euo pipefail
test_program=$1 help_file=$2 help_built=$3 closer=$4 artefacts=$5

if [ "$help_built" != 1 ]; then
    echo "SKIP: the help is not part of this build"
    exit 77
fi

mkdir -p "$artefacts"
export TESSALY_HELP_FILE=$help_file TESSALY_X11CLOSE=$closer TESSALY_ARTEFACTS=$artefacts
exec /usr/bin/python3 "$(dirname "$0")/../desktop/ondesktop.py" --name help-window-x11 --timeout 110 "$artefacts" \
    "$test_program"
