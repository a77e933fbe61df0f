#!/usr/bin/env bash
# The real window on a 1024x768 screen (Xvfb), started with a picture on the
# command line: it opens within the screen, "Process" is reachable and works,
# the last menu item is reached from the keyboard (Alt+A), and closing the
# changed window asks first, Ctrl+S saves under the suggested name, and the
# saved window closes without asking; scaled twice it fits too. Skipped (77) without Xvfb or xdotool.
#   small_screen_test.sh <vezozu> <vezozu_screen_tool>
set -euo pipefail
app=$(realpath "$1") tool=$(realpath "$2")
. "$(dirname "$0")/xvfb_window.sh"
in_xvfb 1024x768 "$0" "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT
cd "$work"
export HOME="$work" XDG_CONFIG_HOME="$work/config"  # no remembered files from elsewhere
own_runtime_folder "$work"
"$tool" scene "$work/scene.bmp" || fail "no test picture"

"$app" "$work/scene.bmp" & pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Untitled.*VE Zozu$' | head -1) || fail "window did not open"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] || fail "window starts off the screen"
[ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] || fail "window larger than the screen"

origin=$(layout_origin "$tool") || { echo "$origin"; exit 1; }
read -r ox oy <<<"$origin"
echo "layout at $ox,$oy"

# "Process" (client 910,630 110x20) lies on the screen; pressing it trains the
# codebook, so the 8x8 codebook view changes.
px=$((ox + 965)) py=$((oy + 640))
[ "$px" -lt 1024 ] && [ "$py" -lt 768 ] || fail "Process at $px,$py is off the screen"
"$tool" grab "$work/before.png" $((ox + 21)) $((oy + 331)) 126 126
xdotool mousemove "$px" "$py" click 1
changed=""
for _ in $(seq 50); do
  sleep 0.3
  "$tool" grab "$work/after.png" $((ox + 21)) $((oy + 331)) 126 126
  cmp -s "$work/before.png" "$work/after.png" || { changed=1; break; }
done
[ -n "$changed" ] || fail "Process did not change the codebook view"

# The last item of the last menu, from the keyboard: "About VE Zozu".
xdotool mousemove "$((ox + 600))" "$((oy + 700))"
xdotool key alt+a
sleep 0.5
xdotool key Up Return
timeout 20 xdotool search --sync --name '^About VE Zozu$' >/dev/null || fail "About VE Zozu did not open"
xdotool key Return
sleep 0.5

# Ctrl+Q on the changed window asks; Escape keeps it open.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key ctrl+q
asked=""
for _ in $(seq 30); do
  sleep 0.3
  [ "$(xdotool search --name '^VE Zozu$' | wc -l)" -ge 1 ] && { asked=1; break; }
done
[ -n "$asked" ] || fail "closing the changed window did not ask"
xdotool key Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Cancel closed the window"

# Ctrl+S: the first save asks for the project's name, suggesting scene.vezozu
# in the working folder; Return saves it, and the title names it.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key ctrl+s
dialog=$(timeout 20 xdotool search --sync --name '^Save Project As$' | head -1) ||
  fail "Save Project As dialog did not open"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool key Return
for _ in $(seq 30); do
  [ -s "$work/scene.vezozu" ] && break
  sleep 0.2
done
[ -s "$work/scene.vezozu" ] || fail "scene.vezozu not written"
timeout 20 xdotool search --sync --name '^scene.vezozu.*VE Zozu$' >/dev/null || fail "the title does not name the project"

# Saved: Ctrl+Q closes without asking, with exit code 0.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key ctrl+q
expect_clean_exit "$pid" "Ctrl+Q"
pid=""

# Scaled twice, the screen is 512x384 in the window's units: it still fits.
QT_SCALE_FACTOR=2 "$app" & pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Untitled.*VE Zozu$' | head -1) || fail "scaled window did not open"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "scaled window at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
  fail "scaled window larger than the screen"
echo "PASS"
