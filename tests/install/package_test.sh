#!/usr/bin/env bash
# The .deb made by CPack from this build: it holds both programs under /usr,
# depends on the shared libraries they link (dpkg-shlibdeps), and, unpacked
# into a scratch root, runs: `vezozu-cli --version` and a conversion that
# writes the same screen and character set as the build tree's vezozu-cli,
# for a BMP, a PNG and a video (the last two through the installed modules);
# with a module taken away the conversion is one line naming it, exit 1.
# Skipped (77) without dpkg-deb or dpkg-shlibdeps.
#   package_test.sh <build-dir> <scratch-parent> <make-inputs-program>
set -euo pipefail
build=$(realpath "$1")
make_inputs=$(realpath "$3")
if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  echo "dpkg-deb or dpkg-shlibdeps not installed: skipped"
  exit 77
fi
work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/vezozu-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null || fail "cpack"
deb=$(ls "$work"/out/vezozu_*.deb) || fail "no .deb written"
echo "package: $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libqt6widgets6 libjpeg62-turbo libavformat; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/vezozu ./usr/bin/vezozu-cli ./usr/share/applications/org.vezozu.VeZozu.desktop \
         ./usr/share/man/man1/vezozu-cli.1.gz ./usr/$VZ_MODULE_SUBDIR/vezozu-video.so ./usr/$VZ_MODULE_SUBDIR/vezozu-qtimage.so; do
  grep -q " $f\$" <<<"$contents" || fail "$f not in the package"
done

# The modules lie in a private folder: no maintainer script runs ldconfig.
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
  [ ! -e "$work/control/$script" ] || ! grep -q ldconfig "$work/control/$script" || fail "$script calls ldconfig"
done
dpkg -x "$deb" "$work/root"
cli="$work/root/usr/bin/vezozu-cli"
"$cli" --version | grep -qx "vezozu-cli [0-9.]*" || fail "--version of the unpacked program"
cd "$work"
"$build/src/cli/vezozu-cli" --write-demo-picture demo.bmp
"$make_inputs" .
unset VZ_MODULE_DIR
for name in demo.bmp picture.png clip.avi; do
  args=("$name")
  [ "$name" = clip.avi ] && args=(--video "$name")
  for run in installed built; do
    program=$cli
    [ "$run" = built ] && program="$build/src/cli/vezozu-cli"
    "$program" --iterations 2 --process --vqframe "$run.vqframe" --vqcodebook "$run.vqcodebook" "${args[@]}" ||
      fail "conversion of $name with the $run program"
  done
  [ "$(stat -c %s installed.vqframe)" = 1000 ] && [ "$(stat -c %s installed.vqcodebook)" = 2048 ] ||
    fail "output sizes of $name"
  cmp installed.vqframe built.vqframe || fail "screens of $name differ"
  cmp installed.vqcodebook built.vqcodebook || fail "character sets of $name differ"
done

# A module taken away: one line naming it, exit 1, nothing written.
rm -f installed.vqframe
mv "$work/root/usr/$VZ_MODULE_SUBDIR/vezozu-video.so" "$work/gone.so"
set +e
message=$("$cli" --process --vqframe installed.vqframe --video clip.avi 2>&1)
code=$?
set -e
[ "$code" = 1 ] || fail "exit $code without the video module: $message"
[ "$(wc -l <<<"$message")" = 1 ] || fail "more than one line without the video module: $message"
grep -q "module vezozu-video.so" <<<"$message" || fail "the message does not name the module: $message"
[ ! -e installed.vqframe ] || fail "a screen was written without the video module"
echo "PASS"
