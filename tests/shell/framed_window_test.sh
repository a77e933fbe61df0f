#!/usr/bin/env bash
# The real window framed by a window manager (openbox) on an X server (Xvfb):
# the whole frame, title bar included, lies on the screen, so the status bar
# and the scroll bar at the bottom can be seen; where the screen has room, the
# frame's corner is at the window's own place. Skipped (77) without Xvfb,
# xdotool, openbox or x11-utils.
#   framed_window_test.sh <vezozu> <screen WxH> <scale factor> [expected frame corner X,Y]
set -euo pipefail
app=$(realpath "$1") screen=$2 scale=$3 corner=${4:-}
. "$(dirname "$0")/xvfb_window.sh"
for tool in openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done
in_xvfb "$screen" "$0" "$@"
work=$(mktemp -d)
cleanup() {  # ends the window and openbox, which this script started
  local rc=$? p
  for p in ${pid:-} ${wm:-}; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
cd "$work"
export HOME="$work" XDG_CONFIG_HOME="$work/config"  # openbox's defaults, no remembered files
own_runtime_folder "$work"
read -r sw sh <<<"${screen/x/ }"

openbox --sm-disable & wm=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.2
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

QT_SCALE_FACTOR=$scale "$app" & pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Untitled.*VE Zozu$' | head -1) || fail "window did not open"

# The frame in screen pixels: the client window's place and size, and what
# the window manager says its decorations add (left, right, top, bottom).
frame() {
  local extents x y w h
  extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  IFS=, read -r l r t b <<<"$extents"
  x=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$wid" | sed -n 's/.*Width: *//p')
  h=$(xwininfo -id "$wid" | sed -n 's/.*Height: *//p')
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b)) $t"
}
on_screen() {  # left top right bottom
  [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ "$3" -le "$sw" ] && [ "$4" -le "$sh" ]
}

# The window is fitted again once its frame is known: wait for it to settle.
placed="" last=""
for _ in $(seq 100); do
  sleep 0.2
  now=$(frame) || continue
  if [ "$now" = "$last" ] && on_screen $now; then placed=$now; break; fi
  last=$now
done
[ -n "$last" ] || fail "no frame extents from the window manager"
read -r left top right bottom title <<<"${placed:-$last}"
echo "frame from $left,$top to $right,$bottom (title bar $title) on $screen at scale $scale"
[ "$title" -gt 0 ] || fail "the window has no title bar"
on_screen "$left" "$top" "$right" "$bottom" || fail "frame reaches past the ${screen} screen"
[ -z "$corner" ] || [ "$left,$top" = "$corner" ] || fail "frame corner at $left,$top, not $corner"
echo "PASS"
