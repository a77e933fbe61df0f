#!/usr/bin/env bash
# Builds the Debian package of VE Zozu with CPack: vezozu and vezozu-cli in
# /usr/bin, the desktop entry, icons, AppStream metainfo and man pages; the
# dependencies come from dpkg-shlibdeps.
#   scripts/package.sh [build-dir]     (default: build-package)
# Prints the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build-package}")
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVZ_BUILD_TESTS=OFF -DVZ_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"${VZ_JOBS:-4}"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/vezozu_*.deb
