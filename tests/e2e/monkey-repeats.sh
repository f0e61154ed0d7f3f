#!/bin/sh
# Two traced runs of one seed, side by side, take the same steps one for one, so that a seed
# found to crash replays; either run crashing fails it too.
# Usage: monkey-repeats.sh MONKEY SEED EVENTS
set -u
monkey=$1
seed=$2
events=$3
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT

for run in first second; do
    "$monkey" --seed "$seed" --events "$events" --trace >"$dir/$run" 2>"$dir/$run.log" &
    echo $! >"$dir/$run.pid"
done
failed=0
for run in first second; do
    if ! wait "$(cat "$dir/$run.pid")"; then
        echo "the $run run failed:"
        tail -n 60 "$dir/$run.log"
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1

# The closing line gives each run's own time.
for run in first second; do grep -av '^tessaro-monkey: ' "$dir/$run" >"$dir/$run.steps"; done
if ! cmp -s "$dir/first.steps" "$dir/second.steps"; then
    echo "two runs of seed $seed parted:"
    diff "$dir/first.steps" "$dir/second.steps" | head -n 40
    exit 1
fi
echo "two runs of seed $seed took the same $(grep -ac '' "$dir/first.steps") steps"
