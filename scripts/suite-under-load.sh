#!/usr/bin/env bash
# Runs the suite on a busy machine: beside a CPU load (stress-ng, one busy process per core),
# every test entry up to three times (its first failure ends its repeats) with twice as many
# entries at once as the machine has cores. A test that leans on the speed of a thread, of the
# server or of the machine fails here. Exits with CTest's status; the load ends with the script,
# however it ends. The preset's build must be there (cmake --build --preset PRESET).
#   scripts/suite-under-load.sh [--preset debug|release-tests] [--repeat N] [--jobs N] [--load N]
#                               [-- CTEST ARGUMENTS...]
# --preset   the build whose suite runs (default debug, the sanitizer build; release-tests runs
#            the same tests at full speed, with other timings)
# --repeat   runs of each entry (default 3)
# --jobs     entries at once (default twice the cores)
# --load     busy processes beside them (default one per core)
# What follows "--" goes to CTest as it stands, e.g. "-- -R e2e_tests" for one entry.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cores="$(nproc)"
preset=debug
repeat=3
jobs=$((2 * cores))
load=$cores
extra=()
while (($#)); do
  case "$1" in
    --preset) preset="$2"; shift 2 ;;
    --repeat) repeat="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --load) load="$2"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "suite-under-load: unknown argument $1" >&2; exit 2 ;;
  esac
done

if [[ ! -d "build/$preset" ]]; then
  echo "suite-under-load: no build/$preset: cmake --preset $preset && cmake --build --preset $preset" >&2
  exit 2
fi
if ! command -v stress-ng >/dev/null; then
  echo "suite-under-load: stress-ng is missing (scripts/setup.sh installs it)" >&2
  exit 2
fi

# The load stops by itself after a day should this script be killed before its trap runs.
stress-ng --cpu "$load" --timeout 86400 --quiet &
loadPid=$!
trap 'kill "$loadPid" 2>/dev/null; wait "$loadPid" 2>/dev/null || true' EXIT

echo "== $preset suite, each entry up to $repeat times, $jobs at once, beside $load busy processes ($cores cores)"
status=0
ctest --preset "$preset" -j "$jobs" --repeat "until-fail:$repeat" "${extra[@]}" || status=$?
exit "$status"
