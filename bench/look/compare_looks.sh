#!/usr/bin/env bash
# Compares the tool's looks with FFmpeg's a64multi encoder on the same grey
# 320x200 frames: the repo's own demo picture, plus every picture file given
# (real photos are what counts). Each picture is first made the tool's grey
# frame (cover fit); every look and a64multi then start from that frame, and
# are measured against it as the C64 shows them (a64multi: the mean of its two
# alternating character sets).
#
#   bench/look/compare_looks.sh [BUILD_DIR] [PICTURE...]
#
# Prints, per picture, PSNR after a 3x3 box blur for every look, then per look
# the means over the picture files given of PSNR, blurred PSNR, SSIM and
# blurred SSIM (8x8 windows). Needs ffmpeg
# (Debian's package). Set KEEP=DIR to keep the frames and results.
set -euo pipefail

build=${1:-build}
shift || true
cli="$build/src/cli/vezozu-cli"
quality="$build/bench/look/picture_quality"
for tool in "$cli" "$quality"; do
  [[ -x $tool ]] || { echo "missing $tool: build the project first" >&2; exit 1; }
done
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed (apt-get install ffmpeg)" >&2; exit 1; }

work=${KEEP:-$(mktemp -d)}
mkdir -p "$work"
[[ -n ${KEEP:-} ]] || trap 'rm -rf "$work"' EXIT

# name|options of vezozu-cli (all train with "Process" on the frame itself)
looks=(
  "classic|"
  "bayer|--dither bayer"
  "blue-noise|--dither blue-noise"
  "floyd|--dither floyd-steinberg"
  "atkinson|--dither atkinson"
  "c64-greys|--train-in c64 --dither blue-noise"
  "cell-colours|--cell-colours black-white --dither blue-noise"
  "best-greys|--look best-greys"
  "best|--look best"
)

"$cli" --write-demo-picture "$work/demo.bmp"
pictures=("$work/demo.bmp" "$@")

header="picture"
for entry in "${looks[@]}"; do header+=$'\t'"${entry%%|*}"; done
header+=$'\t'"a64multi"
declare -A sum
count=0
table="$header"$'\n'
for picture in "${pictures[@]}"; do
  name=$(basename "${picture%.*}")
  frame="$work/$name.frame.bmp"
  "$quality" frame "$picture" "$frame"
  row="$name"
  for entry in "${looks[@]}" "a64multi|"; do
    look=${entry%%|*}
    options=${entry#*|}
    shown="$work/$name.$look.bmp"
    if [[ $look == a64multi ]]; then
      ffmpeg -hide_banner -loglevel error -y -i "$frame" -vf format=gray -c:v a64multi -f rawvideo "$work/$name.a64"
      "$quality" a64 "$work/$name.a64" "$shown"
    else
      # shellcheck disable=SC2086
      "$cli" $options --fit cut --process "$frame" --c64-bmp "$shown"
    fi
    read -r p pb s sb < <("$quality" measure "$frame" "$shown")
    row+=$'\t'"$pb"
    # Means over the picture files given (the generated demo picture is left out).
    if [[ $picture != "$work/demo.bmp" ]]; then
      sum[$look.p]=$(echo "${sum[$look.p]:-0} + $p" | bc -l)
      sum[$look.pb]=$(echo "${sum[$look.pb]:-0} + $pb" | bc -l)
      sum[$look.s]=$(echo "${sum[$look.s]:-0} + $s" | bc -l)
      sum[$look.sb]=$(echo "${sum[$look.sb]:-0} + $sb" | bc -l)
    fi
  done
  table+="$row"$'\n'
  [[ $picture == "$work/demo.bmp" ]] || count=$((count + 1))
done

echo "PSNR after a 3x3 box blur (dB), per picture:"
printf '%s' "$table" | column -t -s $'\t'
echo
(( count > 0 )) || exit 0
echo "Means over the $count picture files given:"
{
  echo -e "look\tPSNR\tblurred PSNR\tSSIM\tblurred SSIM"
  for entry in "${looks[@]}" "a64multi|"; do
    look=${entry%%|*}
    printf '%s\t%.2f\t%.2f\t%.4f\t%.4f\n' "$look" \
      "$(echo "${sum[$look.p]} / $count" | bc -l)" "$(echo "${sum[$look.pb]} / $count" | bc -l)" \
      "$(echo "${sum[$look.s]} / $count" | bc -l)" "$(echo "${sum[$look.sb]} / $count" | bc -l)"
  done
} | column -t -s $'\t'
