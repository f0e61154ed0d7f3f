#!/usr/bin/env bash
# Times the whole of CI (.ci/run) on a fresh clone as CI sees it: a new folder, no compiler cache,
# only the cores it is given. Prints each step's wall time (set-up, the sanitizer build, the suite,
# the fuzz step, the release client and its first screen, the rest of the release preset, the
# benchmarks once, each command of the pages) and the total.
#   scripts/build-time.sh [--cores N] [--repo DIR] [--keep]
# --cores N   pins every step to N cores with taskset (default: all of them)
# --repo DIR  the repository to clone (default: this checkout; committed work only)
# --keep      leaves the clone in place and prints where it is
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores=$(nproc)
repo="$root"
keep=0
while (($#)); do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --repo) repo="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--cores N] [--repo DIR] [--keep]" >&2; exit 2 ;;
  esac
done
"$root/scripts/setup.sh"
command -v taskset >/dev/null || { echo "build-time: taskset (util-linux) is missing" >&2; exit 1; }

work="$(mktemp -d)"
if ((keep == 0)); then trap 'rm -rf "$work"' EXIT; fi
git clone -q "$repo" "$work/tessaro"
cd "$work/tessaro"

# nproc inside the pinned run counts only the cores it is given, as on a small machine; the builds
# take as many jobs.
export CCACHE_DISABLE=1 CMAKE_BUILD_PARALLEL_LEVEL="$cores"
start=$EPOCHREALTIME
status=0
taskset -c "0-$((cores - 1))" bash .ci/run >"$work/ci.log" 2>&1 || status=$?
total=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')

printf 'cores %s, clone %s\n' "$cores" "$work/tessaro"
# A step's name may hold ": " itself ("debug: build"): its time follows the last one.
grep -E '^== .*: [0-9.]+ s' "$work/ci.log" | sed -E 's/^== (.*): ([0-9.]+) s(.*)$/\1\t\2\t\3/' |
  awk -F'\t' '{ printf "%-24s %7.1f s  %5.1f min%s\n", $1, $2, $2 / 60, ($3 ~ /failed/ ? "  FAILED" : "") }'
printf '%-24s %7.1f s  %5.1f min\n' "total" "$total" "$(awk -v t="$total" 'BEGIN { printf "%.1f", t / 60 }')"
if ((status != 0)); then
  echo "build-time: .ci/run failed (status $status); its last lines:" >&2
  tail -n 40 "$work/ci.log" >&2
  exit "$status"
fi
((keep == 0)) || echo "clone kept in $work/tessaro"
