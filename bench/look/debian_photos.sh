#!/bin/sh
# Real photographs to measure the looks on, beyond python3-skimage's: the
# photo wallpapers of Debian's plasma-workspace-wallpapers and the two sample
# photos of python3-sklearn, fetched with apt-get download (nothing installed)
# and copied to OUT_DIR as NAME.jpg. Grey.jpg and ColdRipple.jpg are nearly
# grey; the other twelve are the colourful set.
#
# usage: bench/look/debian_photos.sh OUT_DIR
set -eu
[ $# -eq 1 ] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download -q plasma-workspace-wallpapers python3-sklearn >/dev/null)
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/x"; done
walls="$work/x/usr/share/wallpapers"
for name in BytheWater ColorfulCups DarkestHour EveningGlow FallenLeaf Kite OneStandsOut Path summer_1am \
            Grey ColdRipple; do
  cp "$walls/$name/contents/images/1920x1080.jpg" "$out/$name.jpg" 2>/dev/null \
    || cp "$walls/$name/contents/images/2560x1600.jpg" "$out/$name.jpg"
done
cp "$walls/Volna/contents/images/5120x2880.jpg" "$out/Volna.jpg"
for name in china flower; do
  cp "$work/x/usr/lib/python3/dist-packages/sklearn/datasets/images/$name.jpg" "$out/$name.jpg"
done
ls "$out"
