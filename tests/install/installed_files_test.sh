#!/usr/bin/env bash
# `cmake --install` of the build tree into a scratch root: both programs in
# bin/, the desktop entry, the hicolor icons (SVG and PNGs), the AppStream
# metainfo and the man pages, each valid by the Debian tools that check them;
# the reader modules in lib/<triplet>/vezozu, which the installed vezozu-cli (linking
# neither Qt nor FFmpeg) opens to convert a PNG and a video.
# Tools that are not installed are skipped (77 when none is there).
#   installed_files_test.sh <build-dir> <scratch-parent> <make-inputs-program>
set -euo pipefail
build=$1
make_inputs=$(realpath "$3")
root=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/vezozu-install-XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
share="$root/usr/share"
for f in usr/bin/vezozu usr/bin/vezozu-cli \
         usr/share/applications/org.vezozu.VeZozu.desktop \
         usr/share/metainfo/org.vezozu.VeZozu.metainfo.xml usr/share/doc/vezozu/copyright \
         usr/share/icons/hicolor/scalable/apps/vezozu.svg \
         usr/share/man/man1/vezozu-cli.1.gz usr/share/man/man1/vezozu.1.gz \
         usr/$VZ_MODULE_SUBDIR/vezozu-video.so usr/$VZ_MODULE_SUBDIR/vezozu-qtimage.so; do
  [ -s "$root/$f" ] || fail "$f not installed"
done
for size in 16 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/vezozu.png"
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  # Width and height from the PNG header.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "${size}x${size} icon is ${w}x$h"
done
"$root/usr/bin/vezozu-cli" --version | grep -qx "vezozu-cli [0-9.]*" || fail "installed vezozu-cli --version"
# (The sanitizer build links them on purpose: see VZ_SANITIZE in CMakeLists.txt.)
if command -v readelf >/dev/null && ! grep -q '^VZ_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
  needed=$(readelf -d "$root/usr/bin/vezozu-cli" | grep NEEDED || true)
  if grep -Eq 'libQt|libav|libsw' <<<"$needed"; then
    fail "installed vezozu-cli links Qt or FFmpeg: $needed"
  fi
fi
"$make_inputs" "$root"
for input in picture.png clip.avi; do
  rm -f "$root/out.vqframe"
  args=("$root/$input")
  [ "$input" = clip.avi ] && args=(--video "$root/$input")
  env -u VZ_MODULE_DIR "$root/usr/bin/vezozu-cli" --iterations 1 --process --vqframe "$root/out.vqframe" "${args[@]}" ||
    fail "installed vezozu-cli converting $input"
  [ "$(stat -c %s "$root/out.vqframe")" = 1000 ] || fail "screen of $input"
done
zcat "$share/man/man1/vezozu-cli.1.gz" | grep -q 'vqframe' || fail "man page lacks the options"
# The order of the steps reads as a numbered list: each number tags its own paragraph.
[ "$(zcat "$share/man/man1/vezozu-cli.1.gz" | grep -A1 -x '\.TP' | grep -cx '[1-6]\.')" = 6 ] ||
  fail "the man page's steps are not a numbered list"

checked=0
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/org.vezozu.VeZozu.desktop" || fail "desktop-file-validate"
  checked=$((checked + 1))
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$share/metainfo/org.vezozu.VeZozu.metainfo.xml" || fail "appstreamcli validate"
  checked=$((checked + 1))
fi
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$share/man/man1/vezozu-cli.1.gz" 2>&1 >/dev/null | grep -q . && fail "man page warnings"
  checked=$((checked + 1))
fi
[ "$checked" -gt 0 ] || { echo "no validators installed: skipped"; exit 77; }
echo "PASS"
