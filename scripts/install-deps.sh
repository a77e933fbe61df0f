#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the packaging need,
# when missing: enough on a minimal Debian 12 (scripts/fresh-check.sh checks).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libjpeg62-turbo-dev libgif-dev libpng-dev zlib1g-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libsimde-dev
  libzip-dev nlohmann-json3-dev libxxhash-dev
  clang libclang-rt-14-dev libomp-dev valgrind
  xvfb xauth xdotool openbox x11-utils
  help2man librsvg2-bin desktop-file-utils appstream man-db dpkg-dev file lintian
  acme cc65 cc1541 ffmpeg
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
