#!/usr/bin/env bash
# The real window, maximised on a 1920x1080 screen under openbox: the source
# and C64 views are drawn two or three times as large (their selection
# outlines are), and the frame, the whole layout and the status bar lie on
# the screen. Skipped (77) without Xvfb, xdotool, openbox or x11-utils.
#   maximised_window_test.sh <vezozu> <vezozu_screen_tool>
set -euo pipefail
app=$(realpath "$1") tool=$(realpath "$2")
. "$(dirname "$0")/xvfb_window.sh"
need_window_manager
in_xvfb 1920x1080 "$0" "$@"
window_test_folder
sw=1920 sh=1080
"$tool" scene "$work/scene.bmp" || fail "no test picture"
start_openbox

"$app" "$work/scene.bmp" & pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Untitled.*VE Zozu$' | head -1) || fail "window did not open"
placed=""
for _ in $(seq 50); do
  sleep 0.2
  placed=$(frame "$wid") && break
done
[ -n "$placed" ] || fail "no frame extents from the window manager"
read -r left top right bottom title <<<"$placed"

# A double click on the title bar maximises (openbox's default binding). On a
# loaded machine the two clicks can arrive too far apart to count as one
# double click: then it is tried again.
maximised=""
for _ in 1 2 3; do
  xdotool mousemove $(((left + right) / 2)) $((top + title / 2))
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  for _ in $(seq 25); do
    sleep 0.2
    now=$(frame "$wid") || continue
    read -r left top right bottom title <<<"$now"
    [ $((right - left)) -ge $((sw - 4)) ] && { maximised=1; break; }
  done
  [ -n "$maximised" ] && break
done
[ -n "$maximised" ] || fail "the window did not maximise (frame $now)"
sleep 1
echo "maximised frame from $left,$top to $right,$bottom (title bar $title)"
on_screen "$left" "$top" "$right" "$bottom" || fail "frame reaches past the screen"

# The source view's outline of cell (0, 0), 8 pixels at 1x, shows the scale.
# A loaded machine may take a while to lay the window out again.
scale=""
for _ in $(seq 25); do
  for s in 3 2; do
    origin=$("$tool" locate "$s") && { scale=$s; break; }
  done
  [ -n "$scale" ] && break
  sleep 0.4
done
[ -n "$scale" ] || fail "the views are not enlarged"
read -r ox oy <<<"$origin"
echo "views at ${scale}x, layout at $ox,$oy"
# The C64 view lies under the source one (frame 200*scale+16 high, caption
# between), with its own outline as large.
c64y=$((oy + 80 + 200 * scale + 16 + 26 + 10))
"$tool" outline $((ox + 20)) "$c64y" $((8 * scale)) $((8 * scale)) "$scale" ||
  fail "no ${scale}x C64 view at $((ox + 20)),$c64y"
# The whole layout on the screen: 1472x964 at 2x, 1792x1364 at 3x.
if [ "$scale" = 2 ]; then lw=1472 lh=964; else lw=1792 lh=1364; fi
on_screen "$ox" "$oy" $((ox + lw)) $((oy + lh)) || fail "the ${lw}x$lh layout at $ox,$oy reaches past the screen"
[ $((oy + lh)) -le "$bottom" ] || fail "the layout reaches below the window"
echo "PASS"
