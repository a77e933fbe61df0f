#!/bin/sh
# The whole CLI run of the best look against FFmpeg's a64multi on the same
# frame, both on one core; then 255-frame clips (a zoom and a pan) in the best
# and the classic look.
#
# usage: [CLIP_SOURCE=PHOTO] bench/look/cli_speed.sh [BUILD_DIR] [CORE] [FRAME.png...]
# Without frames: the 320x200 frames that bench/look/linear_table.py --keep
# writes (run it first with --keep /tmp/vz-look-frames), else camera and
# hubble_deep_field from python3-skimage made 320x200 here. Needs hyperfine,
# ffmpeg and python3 (numpy, PIL) for the frames.
set -eu
build=${1:-build}
core=${2:-3}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
cli="$build/src/cli/vezozu-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(dirname "$0")
if [ $# -eq 0 ]; then
  data=/usr/lib/python3/dist-packages/skimage/data
  for p in camera.png hubble_deep_field.jpg; do
    /usr/bin/python3 -c "import sys; sys.path.insert(0, '$here'); import linear_table as t; from PIL import Image; import numpy as np
Image.fromarray(t.cover_frame('$data/$p').astype(np.uint8), 'L').save('$work/${p%.*}.png')"
  done
  set -- "$work"/*.png
fi

echo "one picture, core $core: median of 20 runs (ms)"
for frame in "$@"; do
  hyperfine -N -w 3 -r 20 --export-json "$work/t.json" \
    "taskset -c $core $cli --look best --process --c64-bmp $work/out.bmp $frame" \
    "taskset -c $core ffmpeg -v error -y -i $frame -vf format=gray -c:v a64multi -f rawvideo $work/out.raw" >/dev/null
  python3 -c "import json; r=json.load(open('$work/t.json'))['results']; m=[x['median']*1000 for x in r]
print(f'{\"$frame\".split(\"/\")[-1]:24} best {m[0]:6.1f}  a64multi {m[1]:6.1f}  ratio {m[0]/m[1]:.2f}')"
done

# The clips: a zoom, and a pan across the photo scaled to 640 wide, over
# CLIP_SOURCE (a photo of any size; by default the first frame), each timed
# three times per look, the least kept.
source=${CLIP_SOURCE:-$1}
ffmpeg -v error -y -loop 1 -i "$source" -vf "zoompan=z='1+0.003*on':d=255:s=320x200:fps=25" \
  -frames:v 255 -pix_fmt yuv420p "$work/zoom.mp4"
ffmpeg -v error -y -loop 1 -i "$source" -vf "scale=640:-2,zoompan=z=1.5:x='on*2':y='ih/4':d=255:s=320x200:fps=25" \
  -frames:v 255 -pix_fmt yuv420p "$work/pan.mp4"
echo "255-frame clips of ${source##*/}, core $core: CPU seconds (user), least of 3"
for clip in zoom pan; do
  for look in classic best; do
    for run in 1 2 3; do
      /usr/bin/time -f "%U" -o "$work/time-$look-$run" taskset -c "$core" "$cli" --look "$look" \
        --video "$work/$clip.mp4" --frame-count 255 --process --asm "$work/clip-$look.asm" >/dev/null 2>&1 || true
    done
    sort -n "$work"/time-$look-* | head -1 >"$work/least-$look"
  done
  python3 -c "c=float(open('$work/least-classic').read()); b=float(open('$work/least-best').read())
print(f'{\"$clip\":6} classic {c:.2f} s  best {b:.2f} s  ratio {b/c:.2f}')"
done
