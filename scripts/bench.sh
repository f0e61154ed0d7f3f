#!/usr/bin/env bash
# Builds the release benchmarks of every list that can grow and of the friend synchronisation,
# runs them and prints one table, each figure beside its goal: a list opened with 1,000 items to
# its first frame (16 ms, one frame at 60 Hz), one scrolling step through rows never shown
# (4 ms), and the synchronisation of 10,000 friends against its floor (at most twice as long).
# Each figure is the median of REPETITIONS runs (default 5). The machine's load before and after
# is printed with the table: figures from a busy machine are read as such. Exit status 1 when a
# figure misses its goal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
repetitions=${REPETITIONS:-5}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

mapfile -t sources < <(grep -l -e 'LIST_SCREEN_BENCHMARKS(' -e 'BM_SyncFloor' bench/*.cpp | sort)
targets=()
for source in "${sources[@]}"; do targets+=("bench_$(basename "$source" .cpp)"); done
cmake --preset release >/dev/null
cmake --build --preset release --target "${targets[@]}" >&2

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
loadBefore="$(cut -d' ' -f1-3 /proc/loadavg)"
for target in "${targets[@]}"; do
  echo "running $target" >&2
  "build/release/bench/$target" \
    --benchmark_filter='^BM_List|^BM_SyncTenThousandFriendsIntoAnEmptyStore$|^BM_SyncFloor' \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$target.csv" --benchmark_out_format=csv >/dev/null
done
loadAfter="$(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "Release build, median of $repetitions runs, $(nproc) cores; load average (1, 5, 15 min) $loadBefore before, $loadAfter after."
cat "$out"/*.csv | awk -F, '
  function ms(value, unit) {
    if (unit == "ns") return value / 1e6
    if (unit == "us") return value / 1e3
    if (unit == "s") return value * 1e3
    return value
  }
  function unquote(s) { gsub(/"/, "", s); return s }
  function verdict(figure, goal) {
    if (figure == "") return "missing"
    if (figure + 0 <= goal) return "ok"
    failed = 1
    return "OVER"
  }
  function listed(label) { if (!(label in seen)) { seen[label] = 1; order[++lists] = label } }
  $1 == "name" { next }
  {
    name = unquote($1); label = unquote($8); error = unquote($9)
    if (error == "true") { errors = errors "\n  " name ": " unquote($10); failed = 1; next }
    if (name !~ /_median$/) next
    sub(/_median$/, "", name)
    wall = ms($3, unquote($5)); cpu = ms($4, unquote($5))
    if (name ~ /^BM_ListFirstFrame</) { listed(label); first[label] = wall; firstCpu[label] = cpu }
    else if (name ~ /^BM_ListScrollStep</) { listed(label); step[label] = wall; stepCpu[label] = cpu }
    else if (name == "BM_SyncTenThousandFriendsIntoAnEmptyStore") { sync = wall; syncCpu = cpu }
    else if (name ~ /^BM_SyncFloor/) { floor = wall; floorCpu = cpu }
  }
  END {
    printf "\n%-24s %-30s %-30s\n", "list of 1,000 items", "first frame (goal 16 ms)", "scrolling step (goal 4 ms)"
    printf "%-24s %9s %9s %-10s %9s %9s\n", "", "wall", "cpu", "", "wall", "cpu"
    for (i = 1; i <= lists; ++i) {
      l = order[i]
      printf "%-24s %6.2f ms %6.2f ms %-10s %6.3f ms %6.3f ms %s\n", l, first[l], firstCpu[l], verdict(first[l], 16),
             step[l], stepCpu[l], verdict(step[l], 4)
    }
    if (sync != "" && floor > 0) {
      printf "\nfriend sync of 10,000 into an empty store: %.1f ms (cpu %.1f ms); its floor %.1f ms (cpu %.1f ms)\n",
             sync, syncCpu, floor, floorCpu
      printf "%.2f times the floor (goal: at most 2) %s\n", sync / floor, verdict(sync / floor, 2)
    } else {
      print "\nfriend sync of 10,000: missing"; failed = 1
    }
    if (errors != "") print "\nbenchmarks that failed:" errors
    exit failed
  }'
