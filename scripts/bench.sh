#!/usr/bin/env bash
# Builds the release benchmarks and prints one table, each figure beside its goal:
# - every list that can grow, opened with 1,000 items to its first frame (16 ms, one frame at
#   60 Hz), and one scrolling step through rows never shown (4 ms);
# - the synchronisation of 10,000 friends against its floor (at most twice as long);
# - the whole process started: tessaro --help (15 ms) and a headless start to the login screen's
#   first frame, written as a PNG, and the end of the process (40 ms), timed by hyperfine over
#   STARTS runs (default 30) with the processor time, and counted in instructions by callgrind
#   (the same on any machine, however busy);
# - the compose screen's photo picker on photos of 8,000 x 8,000 pixels: its first frame (100 ms),
#   a second opening with every thumbnail in it (100 ms), and the memory the opening took above
#   the client's own (150 MB).
# The start-up and the picker are measured beside the layout they replace (BASELINE_REF, built
# from its own tree in build/baseline): the same programs, and the same picker benchmark compiled
# there. Each benchmark figure is the median of REPETITIONS runs (default 5). The machine's load
# before and after is printed with the table: figures from a busy machine are read as such (the
# start-up goals are judged by the fastest run, the least disturbed by other work). Exit status 1
# when a figure misses its goal.
#
# scripts/bench.sh --ci instead builds every benchmark program of the release preset and runs each
# once, briefly (one iteration of each benchmark, unless it fixes its own): it fails when a program
# does not run to its end or a benchmark reports an error, and prints no figures.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [[ "${1:-}" == "--ci" ]]; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  cmake --preset release >/dev/null
  mapfile -t targets < <(for source in bench/*.cpp; do echo "bench_$(basename "$source" .cpp)"; done)
  cmake --build --preset release --target "${targets[@]}"
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
  failed=0
  for target in "${targets[@]}"; do
    start=$EPOCHREALTIME
    status=0
    "build/release/bench/$target" --benchmark_min_time=0 --benchmark_out="$out/$target.json" \
      --benchmark_out_format=json >"$out/$target.log" 2>&1 || status=$?
    awk -v n="$target" -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%-40s %5.1f s\n", n, b - a }'
    if ((status != 0)); then
      failed=1
      echo "$target ended with status $status; its last lines:"
      tail -n 5 "$out/$target.log" | sed 's/^/  /'
      continue
    fi
    errors="$(jq -r '.benchmarks[] | select(.error_occurred) | "  \(.name): \(.error_message)"' "$out/$target.json")" ||
      errors="  its results are not whole JSON"
    if [[ -n "$errors" ]]; then
      failed=1
      printf '%s: benchmarks that failed:\n%s\n' "$target" "$errors"
    fi
  done
  exit "$failed"
fi
repetitions=${REPETITIONS:-5}
starts=${STARTS:-30}
# The last layout that linked every library into the program and decoded the photo picker's
# pictures whole.
baselineRef=${BASELINE_REF:-78875a6}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# The machine is shared: builds take four jobs unless told otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}

mapfile -t sources < <(grep -l -e 'LIST_SCREEN_BENCHMARKS(' -e 'BM_SyncFloor' -e 'BM_PhotoPicker' bench/*.cpp | sort)
targets=()
for source in "${sources[@]}"; do targets+=("bench_$(basename "$source" .cpp)"); done
cmake --preset release >/dev/null
cmake --build --preset release --target "${targets[@]}" tessaro >&2

# The layout replaced, in a tree of its own, with this tree's picker benchmark.
baseline="$root/build/baseline"
baselineCommit="$(git rev-parse "$baselineRef^{commit}")"
if [[ "$(cat "$baseline/commit" 2>/dev/null)" != "$baselineCommit" ]]; then
  rm -rf "$baseline"
  mkdir -p "$baseline/src"
  git archive "$baselineCommit" | tar -x -C "$baseline/src"
  echo "$baselineCommit" >"$baseline/commit"
fi
cp bench/feed_photo_picker.cpp "$baseline/src/bench/"
CCACHE_BASEDIR="$baseline/src" cmake -S "$baseline/src" -B "$baseline/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTSR_BUILD_TESTS=OFF >/dev/null
CCACHE_BASEDIR="$baseline/src" cmake --build "$baseline/build" --target tessaro bench_feed_photo_picker >&2

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
loadBefore="$(cut -d' ' -f1-3 /proc/loadavg)"
for target in "${targets[@]}"; do
  echo "running $target" >&2
  "build/release/bench/$target" \
    --benchmark_filter='^BM_List|^BM_SyncTenThousandFriendsIntoAnEmptyStore$|^BM_SyncFloor|^BM_PhotoPicker' \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$target.csv" --benchmark_out_format=csv >/dev/null
done
echo "running the replaced layout's photo picker (two photos)" >&2
"$baseline/build/bench/bench_feed_photo_picker" --benchmark_filter='^BM_PhotoPicker[A-Za-z]*/2/' \
  --benchmark_out="$out/picker-replaced.csv" --benchmark_out_format=csv >/dev/null

# Whole-process starts. Each layout has a data folder of its own, made by a first run that goes
# past the introduction pages, so that a start opens on the login screen.
programs=(this "build/release/apps/tessaro/tessaro" replaced "$baseline/build/apps/tessaro/tessaro")
hyperfineArgs=()
for ((i = 0; i < ${#programs[@]}; i += 2)); do
  name=${programs[i]} program=${programs[i + 1]}
  mkdir -p "$out/$name"
  "$program" --headless --home "$out/$name/home" --seconds 1 >/dev/null 2>&1
  if ! "$program" --headless --home "$out/$name/home" --seconds 1 2>/dev/null | grep -q 'screen userLoginViewController'; then
    echo "the $name layout's start does not open on the login screen" >&2
    exit 1
  fi
  startCommand="$program --headless --home $out/$name/home --snapshot $out/$name/shots --seconds 0"
  hyperfineArgs+=(-n "$name help" "$program --help" -n "$name start" "$startCommand")
  for kind in help start; do
    command="$program --help"
    [[ $kind == start ]] && command=$startCommand
    # Instructions (callgrind counts every one, whatever else runs); blank when valgrind is
    # missing or the program does not run under it.
    count=""
    if command -v valgrind >/dev/null; then
      count="$(valgrind --tool=callgrind --callgrind-out-file=/dev/null $command 2>&1 >/dev/null |
        awk '/Process terminating/ { failed = 1 } /Collected :/ { n = $NF } END { if (!failed) print n }')" || count=""
    fi
    echo "$name $kind $count" >>"$out/instructions.txt"
  done
done
echo "running the starts" >&2
hyperfine -N --warmup 3 --runs "$starts" --export-json "$out/starts.json" "${hyperfineArgs[@]}" >&2
loadAfter="$(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "Release build, $(nproc) cores; load average (1, 5, 15 min) $loadBefore before, $loadAfter after."
failed=0
cat "$out"/bench_*.csv | awk -F, '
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
    # The median of the repetitions, or the one run when there is a single one.
    if (name ~ /_(mean|stddev|cv)$/) next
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
  }' || failed=1

python3 - "$out" "$starts" "$baselineRef" <<'PY' || failed=1
import csv, json, sys
out, starts, ref = sys.argv[1], sys.argv[2], sys.argv[3]
failed = False

def verdict(figure, goal):
    global failed
    if figure is None:
        failed = True
        return "missing"
    if figure <= goal:
        return "ok"
    failed = True
    return "OVER"

results = {r["command"]: r for r in json.load(open(f"{out}/starts.json"))["results"]}
counts = {}
for line in open(f"{out}/instructions.txt"):
    parts = line.split()
    counts[(parts[0], parts[1])] = int(parts[2]) if len(parts) > 2 else None
print(f"\nwhole process, {starts} runs each (hyperfine): fastest, median, and processor time (user + system)")
print(f"{'':34} {'this layout':>41}   {'the layout it replaces (' + ref + ')':>41}")
print(f"{'':34} {'fastest':>9} {'median':>9} {'cpu':>8} {'instructions':>13}   {'fastest':>9} {'median':>9} {'cpu':>8} {'instructions':>13}")
for kind, label, goal in (("help", "tessaro --help (goal 15 ms)", 15),
                          ("start", "login screen's first frame (40 ms)", 40)):
    cells = []
    for layout in ("this", "replaced"):
        r = results[f"{layout} {kind}"]
        n = counts.get((layout, kind))
        cells.append(f"{r['min'] * 1e3:6.1f} ms {r['median'] * 1e3:6.1f} ms {(r['user'] + r['system']) * 1e3:5.1f} ms "
                     f"{(f'{n / 1e6:9.1f} M' if n else '          —'):>13}")
    mark = verdict(results[f"this {kind}"]["min"] * 1e3, goal)
    print(f"{label:34} {cells[0]}   {cells[1]}  {mark}")

def picker(path):
    rows = {}
    with open(path) as f:
        lines = [l for l in f if l.startswith("name,") or l.startswith('"BM_')]
    for row in csv.DictReader(lines):
        name = row["name"].strip('"')
        if row.get("error_occurred") == "true":
            rows[name] = {"error": row.get("error_message", "")}
            continue
        if name.endswith(("_mean", "_stddev", "_cv")):
            continue
        key = name.removesuffix("_median")
        unit = row["time_unit"]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
        rows[key] = {"ms": float(row["real_time"]) * scale,
                     "filled": float(row["filled_ms"]) if row.get("filled_ms") else None,
                     "peak": float(row["peak_mb"]) if row.get("peak_mb") else None}
    return rows

this = picker(f"{out}/bench_feed_photo_picker.csv")
replaced = picker(f"{out}/picker-replaced.csv")
print("\nphoto picker on photos of 8,000 x 8,000 pixels (JPEG)")
print(f"{'':28} {'first frame':>16} {'all thumbnails':>15} {'second opening':>19} {'memory above the client':>24}")
print(f"{'goal':28} {'100 ms':>16} {'':>15} {'100 ms':>19} {'150 MB':>24}")
for label, rows, photos, judged in (("this layout, ten photos", this, 10, True),
                                     ("this layout, two photos", this, 2, False),
                                     ("replaced layout, two photos", replaced, 2, False)):
    first = rows.get(f"BM_PhotoPickerFirstFrame/{photos}/iterations:1/real_time", {})
    second = rows.get(f"BM_PhotoPickerSecondOpening/{photos}/iterations:3/real_time", {})
    for r in (first, second):
        if "error" in r:
            print(f"{label}: {r['error']}")
            failed = True
    def fmt(value, unit, goal=None):
        if value is None:
            return "missing"
        text = f"{value:.0f} {unit}" if value >= 10 else f"{value:.1f} {unit}"
        return text + (f" {verdict(value, goal)}" if judged and goal else "")
    print(f"{label:28} {fmt(first.get('ms'), 'ms', 100):>16} {fmt(first.get('filled'), 'ms'):>15} "
          f"{fmt(second.get('ms'), 'ms', 100):>19} {fmt(first.get('peak'), 'MB', 150):>24}")
sys.exit(1 if failed else 0)
PY
exit "$failed"
