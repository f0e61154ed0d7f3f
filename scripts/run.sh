#!/usr/bin/env bash
# Sets up, builds the client of the release preset (the program and the modules it loads, nothing
# else) and runs it. Arguments go to tessaro (default: --sandbox, the embedded loopback server).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/steps.sh
step setup scripts/setup.sh
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
program=build/release/apps/tessaro/tessaro
if [[ ! -x "$program" ]]; then
  echo "run.sh: building the client for the first time (a few minutes; later runs build only what changed)" >&2
fi
step "release: configure" cmake --preset release >/dev/null
step "release: the client" cmake --build --preset release --target tessaro
if (($# == 0)); then set -- --sandbox; fi
exec "$program" "$@"
