#!/usr/bin/env bash
# Builds the program and its tests a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan) and runs the whole test suite there.
# This build uses clang, so that both of Debian's compilers build the tree and
# pass the suite on every test run (build/ uses GCC).
# Any finding fails the run: UBSan and ASan abort on the first one, LeakSanitizer
# reports at exit. Then the scaling of pictures and video frames runs under
# valgrind's memcheck (build-valgrind): libswscale is not instrumented, so the
# sanitizers cannot see what it reads and writes.
#
# The benchmarks are left out; VZ_SANITIZE_SHELL=OFF also leaves out the Qt
# window and its tests (about a minute less on two cores). Each test suite runs
# in one process (VZ_TEST_PER_SUITE): a sanitized process takes long to start.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DVZ_SANITIZE=ON -DVZ_BUILD_BENCHMARKS=OFF -DVZ_BUILD_SHELL="${VZ_SANITIZE_SHELL:-ON}" -DVZ_TEST_PER_SUITE=ON >/dev/null
cmake --build "$build" -j"$jobs"
# VZ_SANITIZED tells the long-run tests to take fewer iterations and to skip
# the checks that cannot hold under ASan (address-space limits, resident size).
export VZ_SANITIZED=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Only a system library's process-long buffer is suppressed; see the file.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/hardening/lsan.supp:print_suppressions=0}
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900

# The fit tables of odd and tiny sizes, on an ordinary build (a sanitized
# binary does not run under valgrind): the test command's build/ when it is
# one, else build-valgrind. Any memcheck finding fails the run.
build=build
if ! grep -qs '^VZ_SANITIZE:BOOL=OFF' "$build/CMakeCache.txt"; then
  build=build-valgrind
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVZ_BUILD_BENCHMARKS=OFF -DVZ_BUILD_SHELL=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs" --target picture_fit_test video_test fit_paths_test
for test in "$build"/tests/input/picture_fit_test "$build"/tests/input/video/video_test; do
  valgrind --tool=memcheck --error-exitcode=1 --quiet "$test" --gtest_filter='Sizes/*' --gtest_brief=1
done
# The fit fed a batch of rows at a time: thin and odd sizes, a turned
# picture, and one large enough for the planes to go on threads.
valgrind --tool=memcheck --error-exitcode=1 --quiet "$build"/tests/input/fit_paths_test --gtest_brief=1 \
  --gtest_filter='*Jpeg17x9*:*Gif2000x1*:*Bmp1x700*:*Png321x199*:*Exif5*:*3x900*:*Png1000x3000Cover'

