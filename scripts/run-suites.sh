#!/usr/bin/env bash
# Runs the suites of several build folders at the same time, the way `make
# test` runs build/ and build/asan: run-suites.sh JOBS FOLDER...
#
# Most of a suite's time is its desktop cases, and those mostly wait: on the
# splash's seven seconds, on a window manager, on a program under the
# sanitizers starting. One suite after the other leaves the machine idle for
# most of that time; side by side, each suite has JOBS processors of its
# own (a desktop case counts as one: it keeps about a quarter of one busy),
# so the two keep twice as many cases going without either starving the
# other.
#
# Each suite's output goes to FOLDER/Testing/suite.log and is printed whole,
# one suite after the other in the order given, once all have ended; the
# exit status is that of the first suite that failed, else 0.
set -uo pipefail
jobs=$1
shift
pids=()
for folder in "$@"; do
  mkdir -p "$folder/Testing"
  (cd "$folder" && exec ctest --output-on-failure -j "$jobs") >"$folder/Testing/suite.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}"
  result=$?
  if [ "$status" -eq 0 ] && [ "$result" -ne 0 ]; then
    status=$result
  fi
done
for folder in "$@"; do
  echo "== the suite in $folder"
  cat "$folder/Testing/suite.log"
done
exit "$status"
