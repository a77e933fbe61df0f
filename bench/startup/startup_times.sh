#!/usr/bin/env bash
# Start-up times of the programs of one or more builds, as medians of many
# runs (milliseconds): `vezozu-cli --version`, a one-photo conversion (train,
# save the .vqframe and .vqcodebook) of the demo picture (24-bit BMP) and of a
# small PNG (which opens the Qt image module), a three-frame video (the video
# module), and the time until the window is mapped on a virtual X server (when
# xvfb-run and xdotool are there); FFmpeg's a64multi encoder on the same two
# pictures, where ffmpeg is installed.
# The machines are shared: compare builds in one run and quote ratios.
#   bench/startup/startup_times.sh [runs] build-dir...     (default: 30 runs, build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=30
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then runs=$1; shift; fi
[ $# -gt 0 ] || set -- "$root/build"
builds=()
for b in "$@"; do builds+=("$(realpath "$b")"); done
set -- "${builds[@]}"

if [ -z "${VZ_IN_XVFB:-}" ] && command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  VZ_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$runs" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
first_cli="$1/src/cli/vezozu-cli"
"$first_cli" --write-demo-picture "$work/demo.bmp"
if [ -x "$root/build/tests/install/vz_make_install_inputs" ]; then
  "$root/build/tests/install/vz_make_install_inputs" "$work"
fi

now() { date +%s%N; }
# Median of `runs` timings of the command, in ms with one decimal.
median() {
  local times=() t0 t1
  for ((i = 0; i < runs; i++)); do
    t0=$(now)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    t1=$(now)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

# From launch until the main window is mapped, then the program is ended.
window_median() {
  local program=$1 times=() t0 t1 pid
  for ((i = 0; i < runs; i++)); do
    t0=$(now)
    QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --pid "$pid" --name '^VE Zozu$' >/dev/null 2>&1; do
      kill -0 "$pid" 2>/dev/null || { echo "window program ended before its window showed" >&2; return 1; }
    done
    t1=$(now)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

cd "$work"
printf '%-40s %10s %10s %10s %10s %10s %6s\n' build "--version" "photo" "png" "video" "window" libs
for build in "$@"; do
  cli="$build/src/cli/vezozu-cli"
  # A build tree copied elsewhere (a "before" build kept for comparing) no
  # longer finds its modules by its own path: name its module folder.
  if [ -d "$build/lib/vezozu" ]; then export VZ_MODULE_DIR="$build/lib/vezozu"; else unset VZ_MODULE_DIR; fi
  version=$(median "$cli" --version)
  photo=$(median "$cli" --process --vqframe out.vqframe --vqcodebook out.vqcodebook demo.bmp)
  png=-; [ -f picture.png ] && png=$(median "$cli" --process --vqframe out.vqframe --vqcodebook out.vqcodebook picture.png)
  video=-; [ -f clip.avi ] && video=$(median "$cli" --process --vqframe out.vqframe --video clip.avi)
  window=-
  if [ -n "${VZ_IN_XVFB:-}" ] && [ -x "$build/src/shell/vezozu" ]; then window=$(window_median "$build/src/shell/vezozu"); fi
  libs=$(ldd "$cli" | wc -l)
  printf '%-40s %10s %10s %10s %10s %10s %6s\n' "$(basename "$build")" "$version" "$photo" "$png" "$video" "$window" "$libs"
done
# The peer tool on the same photo, for reference.
if command -v ffmpeg >/dev/null; then
  peer=$(median ffmpeg -loglevel error -y -i demo.bmp -c:v a64multi -f rawvideo out.a64)
  peerPng=-; [ -f picture.png ] && peerPng=$(median ffmpeg -loglevel error -y -i picture.png -c:v a64multi -f rawvideo out.a64)
  printf '%-40s %10s %10s %10s\n' "ffmpeg a64multi (same pictures)" - "$peer" "$peerPng"
fi
