#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for SECONDS (default 60) on its corpus
# in fuzz/corpus/<target>/. New inputs found go to build/fuzz/corpus/<target>/, findings
# (crash-*, leak-*, timeout-*) to build/fuzz/findings/. Exits non-zero on the first finding.
#
# scripts/fuzz.sh --ci instead replays every committed input (the regressions among them) and
# then runs a fixed number of mutations from a fixed seed, so that the same tree always gives the
# same answer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mode=fuzz
seconds="${1:-60}"
if [[ "$seconds" == "--ci" ]]; then mode=ci; fi
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/findings
for corpus in fuzz/corpus/*/; do
    name="$(basename "$corpus")"
    binary="build/fuzz/fuzz/fuzz_$name"
    common=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="build/fuzz/findings/$name-")
    if [[ "$mode" == ci ]]; then
        echo "== $name: the committed corpus, then 2000 runs from seed 1"
        "$binary" "${common[@]}" -runs=0 "$corpus"
        scratch="$(mktemp -d)"
        "$binary" "${common[@]}" -seed=1 -runs=2000 "$scratch" "$corpus"
        rm -rf "$scratch"
    else
        mkdir -p "build/fuzz/corpus/$name"
        echo "== $name: ${seconds}s"
        "$binary" "${common[@]}" -max_total_time="$seconds" -print_final_stats=1 \
            "build/fuzz/corpus/$name" "$corpus"
    fi
done
