#!/usr/bin/env bash
# Sets up, builds the debug (sanitizer) preset and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/steps.sh
step setup scripts/setup.sh
# Let ccache hit across checkouts in different folders (CI clones afresh).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
step "debug: configure" cmake --preset debug -DTSR_WERROR=$werror >/dev/null
step "debug: build" cmake --build --preset debug
# A test that fails under load is a fault to fix where it is: nothing is retried.
step "debug: tests" ctest --preset debug -j "$(nproc)"
# The fuzz targets replay their committed corpora (every fixed crash among them) and take a
# short fixed-seed run each.
step fuzz scripts/fuzz.sh --ci
