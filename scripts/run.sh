#!/usr/bin/env bash
# Builds and starts VE Zozu: the window when a display is there, otherwise the
# command-line tool on a demo picture that this script generates.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target vezozu-cli vezozu
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/src/shell/vezozu ]; then
  exec build/src/shell/vezozu "$@"
fi
mkdir -p build/demo
build/src/cli/vezozu-cli --write-demo-picture build/demo/demo.bmp
build/src/cli/vezozu-cli --process --vqframe build/demo/demo.vqframe --vqcodebook build/demo/demo.vqcodebook --prg build/demo/demo.prg \
  --c64-bmp build/demo/demo-c64.bmp build/demo/demo.bmp
echo "Wrote build/demo/demo.vqframe, demo.vqcodebook, demo.prg and demo-c64.bmp (no display for the window)"
