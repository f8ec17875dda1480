#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a set time, one after the
# other. Each starts from the committed inputs (tests/fuzz/corpus/<target>/)
# and from what earlier runs found (BUILD/corpus/<target>/, where new inputs
# go); an input that breaks a property lands in BUILD/findings/.
# Usage: run.sh BUILD SECONDS
set -uo pipefail
build=$1 seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

mkdir -p "$build/findings"
failed=()
for fuzzer in "$build"/tests/fuzz/fuzz_*; do
    name=$(basename "$fuzzer")
    [[ -x $fuzzer && -f $fuzzer && $name != *_replay ]] || continue
    target=${name#fuzz_}
    mkdir -p "$build/corpus/$target"
    echo "== $target: $seconds s"
    if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
            -artifact_prefix="$build/findings/$target-" \
            "$build/corpus/$target" "$source_dir/corpus/$target" 2>"$build/findings/$target.log"; then
        failed+=("$target")
        tail -n 40 "$build/findings/$target.log"
    else
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/findings/$target.log" | tail -n 2
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Properties broken in: ${failed[*]} (inputs in $build/findings/)"
    exit 1
fi
echo "No target found a fault."
