#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target for SECONDS (default 60) on its corpus
# in fuzz/corpus/<target>/. New inputs found go to build/fuzz/corpus/<target>/, findings
# (crash-*, leak-*, timeout-*) to build/fuzz/findings/. Exits non-zero on the first finding.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-60}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/findings
for corpus in fuzz/corpus/*/; do
    name="$(basename "$corpus")"
    binary="build/fuzz/fuzz/fuzz_$name"
    mkdir -p "build/fuzz/corpus/$name"
    echo "== $name: ${seconds}s"
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/findings/$name-" "build/fuzz/corpus/$name" "$corpus"
done
