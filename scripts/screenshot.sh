#!/usr/bin/env bash
# Writes docs/screenshot.png: the window on a virtual X server (Xvfb) after
# the typical run - the demo picture opened through "Open Bitmap" and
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
  cmake --build "$build" -j"$(nproc)" --target vezozu vezozu-cli vezozu_screen_tool
  VZ_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi
export QT_QPA_PLATFORM=xcb

app=$(find "$build" -path '*src/shell/vezozu' -type f | head -1)
cli=$(find "$build" -path '*src/cli/vezozu-cli' -type f | head -1)
tool=$(find "$build" -name vezozu_screen_tool -type f | head -1)
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT
cd "$work"
"$cli" --write-demo-picture "$work/demo.bmp"

"$app" & pid=$!
timeout 30 xdotool search --sync --name '^VE Zozu$' >/dev/null
for _ in $(seq 50); do
  origin=$("$tool" locate 2>/dev/null) && break
  sleep 0.2
done
read -r ox oy <<<"$origin"

# "File" > "Open Bitmap" (the first item), then the path into the dialog.
xdotool mousemove $((ox + 12)) $(((18 + oy) / 2)) click 1
sleep 0.5
xdotool key Down Return
dialog=$(timeout 20 xdotool search --sync --name '^Choose an image$' | head -1)
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 20 "$work/demo.bmp"
xdotool key Return
sleep 1.5

# "Process", then the pointer moved off the controls.
xdotool mousemove $((ox + 965)) $((oy + 640)) click 1
sleep 4
xdotool mousemove $((ox + 1040)) $((oy + 700))
sleep 0.5
mkdir -p "$root/docs"
"$tool" grab "$root/docs/screenshot.png" 169 18 1054 873
kill "$pid"
pid=""
echo "Wrote docs/screenshot.png"
