#!/usr/bin/env bash
# The window answers while a long Process runs: 255 frames of a clip in the
# best look, set from the command line; a close request from the window
# manager (openbox, Alt+F4) brings up the prompt while it runs, and Escape
# then stops the Process with the work as it was before it (its project
# written again is the same bytes, and the window counts it unchanged).
# Skipped (77) without Xvfb, xdotool, openbox, xprop or ffmpeg.
#   busy_close_test.sh <vezozu>
set -euo pipefail
app=$(realpath "$1")
. "$(dirname "$0")/xvfb_window.sh"
# A sanitized window trains many times slower; what this shows is the
# window's answer, which the plain build checks.
[ -z "${VZ_SANITIZED:-}" ] || { echo "left to the plain build under the sanitizers: skipped"; exit 77; }
for tool in openbox xprop ffmpeg; do
  command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done
in_xvfb 1280x1024 "$0" "$@"
window_test_folder

# Noise, and the slower clustering with the most passes: a Process that lasts
# several seconds even on a fast machine.
ffmpeg -loglevel error -f lavfi -i "nullsrc=s=320x200:r=25,geq=lum='random(1)*255':cb=128:cr=128" \
  -frames:v 255 -c:v mpeg4 -q:v 5 clip.avi

start_openbox

OMP_NUM_THREADS=2 "$app" --frame-count 255 --look best --iterations 63 --clustering centroid clip.avi & pid=$!
# Opened: the work has changed.
wid=$(wait_for_title '^Untitled\*.*VE Zozu$' 60) || fail "the clip did not open"
sleep 0.5

# The work before Process, as a project (the first save asks for a name).
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key ctrl+s
dialog=$(wait_for_title '^Save Project As$' 20) || fail "Save Project As did not open"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool key Return
wait_for_title '^clip.vezozu \S+ VE Zozu$' 30 >/dev/null || fail "the project was not saved"
cp clip.vezozu before.vezozu

# Process (F5), then a close request while it runs: the prompt comes up.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key F5
sleep 0.5
xdotool key alt+F4
prompt=$(wait_for_title '^VE Zozu$' 10) || fail "a close request during Process did not ask"
kill -0 "$pid" 2>/dev/null || fail "the window closed"
# Escape answers the prompt (keep the window); Escape again stops Process.
xdotool windowfocus --sync "$prompt" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 50); do
  xdotool search --name '^VE Zozu$' >/dev/null 2>&1 || break
  sleep 0.2
done
xdotool search --name '^VE Zozu$' >/dev/null 2>&1 && fail "the prompt stayed"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key Escape

# Stopped: the window counts the work as the saved one (no * in the title)
# and writes the same project again.
sleep 1
xdotool search --name '^clip.vezozu \S+ VE Zozu$' >/dev/null || fail "the work changed: $(xdotool getwindowname "$wid")"
# Written anew (atomically) under its name; a loaded machine may take a while.
rm clip.vezozu
xdotool key ctrl+s
for _ in $(seq 100); do [ -e clip.vezozu ] && break; sleep 0.2; done
cmp -s before.vezozu clip.vezozu || fail "the workspace is not as it was before Process"
kill -0 "$pid" 2>/dev/null || fail "the window closed"
xdotool key ctrl+q
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q on the unchanged work did not close the window"
wait "$pid" || fail "the window ended with an error"
pid=""
echo PASS
