#!/usr/bin/env bash
# Writes the fuzzers' seed corpora (one folder per fuzzer) from the sample
# file writers of the hardening tests. Nothing generated is committed.
#   scripts/make-fuzz-corpus.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR defaults to build-fuzz (configured by scripts/fuzz.sh, or here with
# clang when missing); OUTPUT_DIR defaults to BUILD_DIR/fuzz-seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
out=${2:-$build/fuzz-seeds}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DVZ_SANITIZE=ON -DVZ_BUILD_FUZZERS=ON -DVZ_BUILD_TESTS=OFF -DVZ_BUILD_BENCHMARKS=OFF -DVZ_BUILD_SHELL=OFF >/dev/null
fi
cmake --build "$build" --target make_fuzz_corpus >/dev/null
rm -rf "$out"
"$build/fuzz/make_fuzz_corpus" "$out"
for d in "$out"/*/; do echo "seeds: $(ls "$d" | wc -l) in $d"; done
