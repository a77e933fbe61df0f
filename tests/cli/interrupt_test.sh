#!/usr/bin/env bash
# Ctrl+C (SIGINT) during a long Process: vezozu-cli ends with 130 and one line,
# and none of the files it was asked to save exists, not even in part.
#   interrupt_test.sh <vezozu-cli>
set -euo pipefail
set -m  # a job of its own, so the background run does not start with SIGINT ignored
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
"$cli" --write-demo-picture demo.bmp
# 255 frames over 63 passes in the best look: seconds of work.
"$cli" --frame-count 255 --iterations 63 --look best --process demo.bmp --prg out.prg --dest-bmp out.bmp \
  2>err.txt & pid=$!
sleep 0.5
kill -INT "$pid"
rc=0; wait "$pid" || rc=$?
pid=
cat err.txt
[ "$rc" -eq 130 ] || { echo "FAIL: exit code $rc, not 130"; exit 1; }
[ "$(wc -l <err.txt)" -eq 1 ] || { echo "FAIL: not one line"; exit 1; }
grep -qx 'vezozu-cli: interrupted: no file was written' err.txt || { echo "FAIL: unexpected message"; exit 1; }
left=$(ls -A | grep -v -x -e demo.bmp -e err.txt || true)
[ -z "$left" ] || { echo "FAIL: files written: $left"; exit 1; }
echo PASS
