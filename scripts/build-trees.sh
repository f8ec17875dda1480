#!/usr/bin/env bash
# Builds configured build trees at the same time, each with JOBS processes
# (`make test`: build/ and build/asan). One tree's slowest files and its
# tail of links leave processors idle that the other fills. Each line of
# output starts with its tree's folder. Exits non-zero when any tree's
# build failed, after all of them have ended, so that every tree's errors
# are shown and no test runs on a tree that did not build.
#
#   scripts/build-trees.sh JOBS DIR...
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 JOBS DIR..." >&2
  exit 2
fi
jobs=$1
shift

pids=()
for dir in "$@"; do
  (
    MAKEFLAGS= cmake --build "$dir" -j "$jobs" 2>&1 | sed -u "s|^|$dir: |"
    exit "${PIPESTATUS[0]}"
  ) &
  pids+=("$!")
done

status=0
dirs=("$@")
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "The build in ${dirs[$i]} failed." >&2
    status=1
  fi
done
exit $status
