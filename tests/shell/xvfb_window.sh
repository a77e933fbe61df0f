# Sourced by the real-window tests: runs the calling script again under an Xvfb
# of its own with a screen of the given size (exit 77, skipped, without Xvfb
# or xdotool),
# and helpers that find the window's layout on the screen.
#   . xvfb_window.sh; in_xvfb 1280x1024 "$0" "$@"

fail() { echo "FAIL: $*"; exit 1; }

in_xvfb() {
  local screen=$1
  shift
  if [ -z "${VZ_IN_XVFB:-}" ]; then
    if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
      echo "Xvfb or xdotool not installed: skipped"
      exit 77
    fi
    # Xvfb picks a free display number itself and writes it to the file, so
    # servers started side by side (ctest -j) never take the same one.
    local numberfile server rc=0
    numberfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$numberfile" 2>/dev/null &
    server=$!
    for _ in $(seq 100); do
      [ -s "$numberfile" ] && break
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
    local number
    number=$(head -n1 "$numberfile")
    rm -f "$numberfile"
    if [ -z "$number" ]; then
      kill "$server" 2>/dev/null; wait "$server" 2>/dev/null
      fail "Xvfb did not start"
    fi
    DISPLAY=":$number" VZ_IN_XVFB=1 "$@" || rc=$?
    kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    exit "$rc"
  fi
  export QT_QPA_PLATFORM=xcb
}

# Prints the first window whose title matches the pattern $1, waiting up to
# $2 seconds; fails quietly (status 1) when none comes. Polls rather than
# `xdotool search --sync`, which dies with an X error when a window it looks
# at closes meanwhile (a dialog that just went).
wait_for_title() {  # pattern seconds
  local found
  for _ in $(seq $(( $2 * 5 ))); do
    found=$(xdotool search --name "$1" 2>/dev/null | head -1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}

# Gives Qt a runtime folder inside the run's own folder $1, not a fixed one
# in the shared temporary folder (unless the caller already has one).
own_runtime_folder() {  # work
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$1/runtime"
    export XDG_RUNTIME_DIR=$1/runtime
  fi
}

# Prints the screen position of client (0, 0), found by the white outline of
# cell (0, 0) that the first display draws; fails after about ten seconds.
layout_origin() {  # screen_tool
  local origin=""
  for _ in $(seq 50); do
    origin=$("$1" locate 2>/dev/null) && break
    sleep 0.2
  done
  [ -n "$origin" ] || fail "layout not found on screen"
  echo "$origin"
}

# Waits up to ten seconds for process $1 to end and fails unless it ended with
# exit code 0; $2 says what should have ended it.
expect_clean_exit() {  # pid what
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$1" 2>/dev/null && fail "$2 did not end the program"
  local rc=0
  wait "$1" || rc=$?
  [ "$rc" = 0 ] || fail "exit code $rc after $2"
}

# Skips (77) unless openbox and x11-utils are installed.
need_window_manager() {
  local tool
  for tool in openbox xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
  done
}

# A folder of the run's own ($work, made the current one) with HOME and the
# config folder in it (no remembered look or files), removed at exit with
# the window ($pid) and openbox ($wm) the script started.
window_test_folder() {
  work=$(mktemp -d)
  trap window_test_cleanup EXIT
  cd "$work"
  export HOME="$work" XDG_CONFIG_HOME="$work/config"
  own_runtime_folder "$work"
}
window_test_cleanup() {
  local rc=$? p
  for p in ${pid:-} ${wm:-}; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
  exit "$rc"
}

# Starts openbox with its defaults ($wm: its process, for the caller to end).
start_openbox() {
  openbox --sm-disable & wm=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.2
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
}

# The frame of window $1 in screen pixels: the client window's place and
# size, and what the window manager says its decorations add; prints left
# top right bottom and the title bar's height.
frame() {  # wid
  local extents x y w h l r t b
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  IFS=, read -r l r t b <<<"$extents"
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
  h=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b)) $t"
}

# Whether left top right bottom lie on the $sw x $sh screen.
on_screen() {
  [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ "$3" -le "$sw" ] && [ "$4" -le "$sh" ]
}
