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
need_window_manager
in_xvfb "$screen" "$0" "$@"
window_test_folder
read -r sw sh <<<"${screen/x/ }"

start_openbox

QT_SCALE_FACTOR=$scale "$app" & pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Untitled.*VE Zozu$' | head -1) || fail "window did not open"

# The window is fitted again once its frame is known: wait for it to settle.
placed="" last=""
for _ in $(seq 100); do
  sleep 0.2
  now=$(frame "$wid") || continue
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
