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
# A fuzzer runs in one thread: as many run at once as there are cores (up to
# all four), each for its full FUZZ_SECONDS.
FUZZ_SECONDS=${FUZZ_SECONDS:-15} FUZZ_JOBS=${FUZZ_JOBS:-$((jobs < 4 ? jobs : 4))} scripts/fuzz.sh
scripts/sanitize.sh
