#!/usr/bin/env bash
# Builds everything and runs the whole test suite; then a bounded run of every
# fuzzer (scripts/fuzz.sh, FUZZ_SECONDS each) and the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"
FUZZ_SECONDS=${FUZZ_SECONDS:-15} scripts/fuzz.sh
scripts/sanitize.sh
