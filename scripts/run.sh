#!/usr/bin/env bash
# Sets up, builds the release preset and runs the client. Arguments go to tessaro
# (default: --sandbox, the embedded loopback server).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/setup.sh
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake --preset release >/dev/null
cmake --build --preset release
if [[ ! -x build/release/apps/tessaro/tessaro ]]; then
  echo "tessaro: the client program is not built yet"
  exit 0
fi
if (($# == 0)); then set -- --sandbox; fi
exec build/release/apps/tessaro/tessaro "$@"
