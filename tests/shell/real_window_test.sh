#!/usr/bin/env bash
# The real window on an X server (Xvfb): it opens at its place and size, and
# clicks at real screen positions reach the views they lie over. "Exit" from
# the menu ends the program with exit code 0. Skipped (77) without Xvfb.
#   real_window_test.sh <vezozu> <vezozu_screen_tool>
set -euo pipefail
app=$(realpath "$1") tool=$(realpath "$2")
. "$(dirname "$0")/xvfb_window.sh"
in_xvfb 1280x1024 "$0" "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true' EXIT
cd "$work"
own_runtime_folder "$work"

"$app" & pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Untitled.*VE Zozu$' | head -1) || fail "window did not open"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$X,$Y" = "169,18" ] || fail "window at $X,$Y, not 169,18"
[ "$WIDTH" = 1054 ] && [ "$HEIGHT" -ge 873 ] || fail "window size ${WIDTH}x$HEIGHT"

# Wait for the first display: the 8x8 cell outline at client (20, 90).
origin=$(layout_origin "$tool") || { echo "$origin"; exit 1; }
read -r ox oy <<<"$origin"
echo "client area at $ox,$oy (menu bar $((oy - Y)) pixels)"
[ "$ox" = 169 ] || fail "client area left edge at $ox"

click() {  # client x y
  xdotool mousemove "$((ox + $1))" "$((oy + $2))" click 1
  sleep 0.4
}
outline() {  # client x y w h: a white outline must be there
  "$tool" outline "$((ox + $1))" "$((oy + $2))" "$3" "$4" 2>/dev/null || fail "no outline at client $1,$2 ($3x$4)"
}
no_outline() {
  ! "$tool" outline "$((ox + $1))" "$((oy + $2))" "$3" "$4" 2>/dev/null || fail "unexpected outline at client $1,$2"
}

# Source view, cell (5, 3): its outline replaces the start-up one in all three frame views.
click $((20 + 43)) $((90 + 27))
outline 60 114 8 8
outline 410 114 8 8
outline 760 114 8 8
no_outline 20 90 8 8

# C64 view, cell (7, 2): the same block position in the source view.
click $((720 + 58)) $((90 + 18))
outline 76 106 8 8
no_outline 60 114 8 8

# 8x8 codebook view, codeword 17: outlined in the codebook and its C64 view.
click $((20 + 11)) $((330 + 11))
outline 28 338 8 8
outline 28 488 8 8
no_outline 20 330 8 8

# "Exit" is the last item of the "File" menu.
xdotool mousemove "$((ox + 12))" "$(((Y + oy) / 2))" click 1
sleep 0.5
xdotool key Up Return
expect_clean_exit "$pid" "Exit"
pid=""
echo "PASS"
