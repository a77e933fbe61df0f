#!/usr/bin/env bash
# Builds the whole program and its tests a second time with AddressSanitizer
# and UndefinedBehaviorSanitizer (build-asan, no benchmarks) and runs the
# whole test suite there. Any report fails the run: UBSan aborts on the first
# finding, ASan on the first memory error.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVZ_SANITIZE=ON -DVZ_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$jobs"
# VZ_SANITIZED tells the long-run tests to take fewer iterations and to skip
# the checks that cannot hold under ASan (address-space limits, resident size).
export VZ_SANITIZED=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/hardening/lsan.supp:print_suppressions=0}
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900
