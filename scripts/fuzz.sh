#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, writes their seed corpora and runs
# each fuzzer for a bounded time. A crash, a failed check, a leak or a hang
# stops the script with the fuzzer's report; the input that caused it is
# kept as build-fuzz/artifacts/<fuzzer>-crash-*.
#   FUZZ_SECONDS   seconds per fuzzer (default 30)
#   FUZZERS        which fuzzers to run (default: all five)
#   FUZZ_JOBS      fuzzers run at the same time (default: 1)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
seconds=${FUZZ_SECONDS:-30}
fuzzers=${FUZZERS:-"decode_picture open_codebook open_video open_project cli_options"}
jobs=${FUZZ_JOBS:-1}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DVZ_SANITIZE=ON -DVZ_BUILD_FUZZERS=ON -DVZ_BUILD_TESTS=OFF -DVZ_BUILD_BENCHMARKS=OFF -DVZ_BUILD_SHELL=OFF >/dev/null
targets=()
for f in $fuzzers; do targets+=("${f}_fuzzer"); done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" make_fuzz_corpus
scripts/make-fuzz-corpus.sh "$build" "$build/fuzz-seeds"
mkdir -p "$build/artifacts"

# Inputs larger than a few pictures only slow the search down.
max_len() {
  case "$1" in
    cli_options) echo 4096 ;;
    open_video) echo 65536 ;;
    *) echo 262144 ;;
  esac
}

run_one() {
  local f=$1 corpus="$build/fuzz-corpus/$1"
  mkdir -p "$corpus"
  local extra=()
  [ -f "fuzz/$f.dict" ] && extra+=("-dict=fuzz/$f.dict")
  # One thread: the fuzzers run one input at a time, and a thread pool only
  # slows each input down (three times, measured). Leak detection stays on.
  OMP_NUM_THREADS=1 QT_QPA_PLATFORM=offscreen \
  "$build/fuzz/${f}_fuzzer" "$corpus" "$build/fuzz-seeds/$f" "${extra[@]}" \
    -max_total_time="$seconds" -max_len="$(max_len "$f")" -timeout=20 -rss_limit_mb=2560 \
    -artifact_prefix="$build/artifacts/$f-" -print_final_stats=1 >"$build/artifacts/$f.log" 2>&1
}

failed=0
pids=()
names=()
# Waits for the running fuzzers; a failed one shows the end of its report.
collect() {
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      failed=$((failed + 1))
      echo "FAILED: ${names[$i]} (log: $build/artifacts/${names[$i]}.log)"
      tail -60 "$build/artifacts/${names[$i]}.log"
    fi
  done
  pids=()
  names=()
}
count=0
for f in $fuzzers; do
  echo "fuzzing $f for ${seconds}s"
  run_one "$f" &
  pids+=($!)
  names+=("$f")
  count=$((count + 1))
  [ ${#pids[@]} -ge "$jobs" ] && collect
done
collect
for f in $fuzzers; do
  echo "$f: $(grep -h "stat::number_of_executed_units\|stat::peak_rss_mb" "$build/artifacts/$f.log" | tr -s ' \n' ' ')"
done
echo "fuzzers: $((count - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
