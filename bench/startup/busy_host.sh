#!/usr/bin/env bash
# A run on a host whose every core is busy, with the default threads against
# the same run on one thread (OMP_NUM_THREADS=1): wall and processor time,
# medians of many runs (ms). The program must never be slower than its own
# one-thread run there. The busy loops are this script's own children and end
# with it.
#   bench/startup/busy_host.sh [runs] [build-dir]      (default: 15 runs, build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=15
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then runs=$1; shift; fi
build=$(realpath "${1:-$root/build}")
cli="$build/src/cli/vezozu-cli"

work=$(mktemp -d)
spinners=()
cleanup() {
  [ ${#spinners[@]} -eq 0 ] || kill "${spinners[@]}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$cli" --write-demo-picture "$work/demo.bmp"
sixteen=()
for ((i = 0; i < 16; i++)); do sixteen+=("$work/demo.bmp"); done

# The command on one thread and with the default threads, run after run in
# turn (so that drifts of the load touch both alike): median wall and
# processor (user + system) milliseconds of each, from the children's usage.
report() {
  local label=$1; shift
  python3 - "$runs" "$label" "$@" <<'PY'
import os, resource, statistics, subprocess, sys, time
runs, label, cmd = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
one = dict(os.environ, OMP_NUM_THREADS="1")
default = {k: v for k, v in os.environ.items() if k != "OMP_NUM_THREADS"}
walls, cpus = {"one": [], "default": []}, {"one": [], "default": []}
for _ in range(runs):
    for name, env in (("one", one), ("default", default)):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        walls[name].append((time.perf_counter() - t0) * 1000)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus[name].append((after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000)
m = {k: statistics.median(v) for k, v in walls.items()}
c = {k: statistics.median(v) for k, v in cpus.items()}
print(f"{label:<34} {m['one']:8.1f} {c['one']:8.1f} {m['default']:8.1f} {c['default']:8.1f} {m['default'] / m['one']:8.2f}")
PY
}

cores=$(nproc)
for ((i = 0; i < cores; i++)); do
  bash -c 'while :; do :; done' &
  spinners+=($!)
done
sleep 1
cd "$work"
printf '%d cores, each running a busy loop; times in ms (median of %d)\n' "$cores" "$runs"
printf '%-34s %8s %8s %8s %8s %8s\n' run "1 wall" "1 cpu" "def wall" "def cpu" "def/1"
report "one photo, --process" "$cli" --process --vqframe out.vqframe demo.bmp
report "16 frames, --process" "$cli" --frame-count 16 --process --vqframe out.vqframe "${sixteen[@]}"
report "16 frames, --process, 16x16" "$cli" --block-mode 16x16 --frame-count 16 --process --vqframe out.vqframe "${sixteen[@]}"
