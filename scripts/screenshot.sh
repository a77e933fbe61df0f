#!/usr/bin/env bash
# Writes docs/screenshot.png: the window on a virtual X server (Xvfb) after
# the typical run - the demo picture opened (named on the command line) and
# "Process" pressed.
#   scripts/screenshot.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${1:-build}")

if [ -z "${VZ_IN_XVFB:-}" ]; then
  scripts/install-deps.sh
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$build" -j"${VZ_JOBS:-4}" --target vezozu vezozu-cli vezozu_screen_tool
  VZ_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi
export QT_QPA_PLATFORM=xcb

app=$(find "$build" -path '*src/shell/vezozu' -type f | head -1)
cli=$(find "$build" -path '*src/cli/vezozu-cli' -type f | head -1)
tool=$(find "$build" -name vezozu_screen_tool -type f | head -1)
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT
cd "$work"
export HOME="$work" XDG_CONFIG_HOME="$work/config"  # the opened picture joins no one's recent files
"$cli" --write-demo-picture "$work/demo.bmp"

# The picture opens from the command line, as "Open Bitmap" would.
"$app" "$work/demo.bmp" & pid=$!
wid=$(timeout 30 xdotool search --sync --name '^VE Zozu$' | head -1)
for _ in $(seq 50); do
  origin=$("$tool" locate 2>/dev/null) && break
  sleep 0.2
done
read -r ox oy <<<"$origin"
sleep 1

# "Process", then the pointer moved off the controls.
xdotool mousemove $((ox + 965)) $((oy + 640)) click 1
sleep 4
xdotool mousemove $((ox + 1040)) $((oy + 700))
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
mkdir -p "$root/docs"
"$tool" grab "$root/docs/screenshot.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
kill "$pid"
pid=""
echo "Wrote docs/screenshot.png"
