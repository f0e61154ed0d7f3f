#!/usr/bin/env bash
# Runs the commands the pages show, as a newcomer types them, so that a page cannot drift from
# the code unseen: every command of the ```sh blocks of README.md and docs/*.md (a line ending in
# "\" goes on on the next; "# ..." is a comment), from the top of the checkout, each a timed step
# (scripts/steps.sh) whose output is kept and shown when it fails. CI runs it last, when the
# debug, fuzz and release builds are there, so that each command takes under a minute.
#
# A command not run stands below in `notRun`, with why: it opens a window or runs until stopped,
# names a placeholder, takes longer than a minute, or CI runs it as a step of its own. A command a
# page shows that is in neither place is run, and an entry of `notRun` that no page shows any
# more fails the script, so that the list keeps to the pages.
#   scripts/page-commands.sh [--list]
# --list   prints each command with its page and whether it is run, and runs none
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/steps.sh

declare -A notRun=(
  ["scripts/run.sh"]="opens the window until it is closed; CI runs its headless form"
  ["scripts/test.sh"]="CI's first step"
  ["build/release/apps/tessaro/tessaro --sandbox"]="opens the window until it is closed"
  ["build/release/tools/sandbox/tessaro-sandbox --folder /tmp/sandbox"]="serves until stopped"
  ["env <client settings> build/release/apps/tessaro/tessaro --home /tmp/a &"]="names a placeholder, opens a window"
  ["env <client settings> build/release/apps/tessaro/tessaro --home /tmp/b --screen 750x1334 --zoom 0.6 &"]="names a placeholder, opens a window"
  ["ctest --preset debug -j4"]="the whole suite, which CI's scripts/test.sh runs"
  ["bash .ci/run"]="CI itself"
  ["scripts/build-time.sh --cores 2"]="all of CI again, on a fresh clone: about 35 minutes on two cores"
  ["scripts/compile-alone.sh -j4"]="every file compiled alone: several minutes"
  ["scripts/compile-alone.sh --cxx clang++ platform/ui"]="over a minute on two cores"
  ["scripts/suite-under-load.sh"]="the suite three times over under load: many minutes"
  ["cmake --preset release-tests && cmake --build --preset release-tests"]="a third build of the whole tree, for the suite under load"
  ["scripts/suite-under-load.sh --preset release-tests"]="the suite three times over under load: many minutes"
  ["scripts/suite-under-load.sh --repeat 10 -- -R e2e_tests"]="the end-to-end tests ten times over under load: many minutes"
  ["scripts/fuzz.sh 600"]="80 minutes"
  ["scripts/fuzz.sh --ci"]="CI's fuzz step (scripts/test.sh)"
  ["mkdir -p build/fuzz/corpus/vcard && build/fuzz/fuzz/fuzz_vcard build/fuzz/corpus/vcard fuzz/corpus/vcard"]="fuzzes until stopped"
  ["build/fuzz/fuzz/fuzz_vcard build/fuzz/findings/vcard-crash-..."]="names a placeholder"
  ["build/release/apps/tessaro-monkey/tessaro-monkey --seed 7 --events 100000"]="about five minutes; CTest runs a short monkey"
  ["scripts/bench.sh"]="builds an older tree beside this one and times every list: many minutes; CI runs scripts/bench.sh --ci"
  ["STARTS=50 scripts/bench.sh"]="as scripts/bench.sh"
  ["scripts/bench.sh --ci"]="CI's step of its own, before this one"
  ["scripts/ime-check.sh"]="CI's step of its own, before this one"
)

# Every command of the pages, one a line: the page, a tab, the command (blanks squeezed).
commands() {
  local page
  for page in README.md docs/*.md; do
    awk -v page="$page" '
      /^```/ { if (inside) { inside = 0 } else if ($0 ~ /^```sh[[:space:]]*$/) { inside = 1 }; next }
      !inside { next }
      {
        line = $0
        sub(/(^|[[:space:]]+)#.*$/, "", line)
        gsub(/[[:space:]]+/, " ", line)
        sub(/^ /, "", line)
        sub(/ $/, "", line)
        if (line ~ /\\$/) { sub(/ ?\\$/, "", line); pending = pending line " "; next }
        line = pending line
        pending = ""
        if (line != "") print page "\t" line
      }' "$page"
  done
}

mapfile -t shown < <(commands)
declare -A onPage=()
for entry in "${shown[@]}"; do onPage["${entry#*$'\t'}"]=1; done

if [[ "${1:-}" == "--list" ]]; then
  for entry in "${shown[@]}"; do
    command="${entry#*$'\t'}"
    if [[ -n "${notRun[$command]+x}" ]]; then
      printf '%s: %s\n    not run: %s\n' "${entry%%$'\t'*}" "$command" "${notRun[$command]}"
    else
      printf '%s: %s\n    run\n' "${entry%%$'\t'*}" "$command"
    fi
  done
  exit 0
fi

stale=0
for command in "${!notRun[@]}"; do
  if [[ -z "${onPage[$command]+x}" ]]; then
    echo "page-commands: no page shows \"$command\" any more: take it out of notRun" >&2
    stale=1
  fi
done
((stale == 0)) || exit 1

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# One command as the page shows it, its output kept aside and shown when it fails.
run() {
  if ! bash -c "set -o pipefail; $1" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    return 1
  fi
}
for entry in "${shown[@]}"; do
  command="${entry#*$'\t'}"
  [[ -n "${notRun[$command]+x}" ]] && continue
  step "${entry%%$'\t'*}: $command" run "$command"
done
