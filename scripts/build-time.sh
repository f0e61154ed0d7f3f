#!/usr/bin/env bash
# Times a cold configure, build and test run of a fresh clone, and the fuzz step, as CI sees it: a new folder, no
# compiler cache, only the cores it is given. Prints the three figures in seconds.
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

cpus="0-$((cores - 1))"
export CCACHE_DISABLE=1
pinned() { taskset -c "$cpus" "$@"; }
seconds() { local start=$EPOCHREALTIME; "$@" >"$work/step.log" 2>&1 || { tail -n 40 "$work/step.log"; return 1; }
            awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

configure=$(seconds pinned cmake --preset debug -DTSR_WERROR=ON)
build=$(seconds pinned cmake --build --preset debug -j "$cores")
test=$(seconds pinned ctest --preset debug -j "$cores")
fuzz=$(seconds pinned scripts/fuzz.sh --ci)

printf 'cores     %s\n' "$cores"
printf 'configure %6.1f s\n' "$configure"
printf 'build     %6.1f s\n' "$build"
printf 'test      %6.1f s\n' "$test"
printf 'fuzz      %6.1f s   (the fuzz preset built and its CI run)\n' "$fuzz"
awk -v a="$configure" -v b="$build" -v c="$test" -v d="$fuzz" 'BEGIN { printf "total     %6.1f s\n", a + b + c + d }'
((keep == 0)) || echo "clone kept in $work/tessaro"
