#!/usr/bin/env bash
# Builds the program and starts it.  Without a display, it converts the bundled
# sample map with the command-line program instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -x build/bin/quenmark ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/bin/quenmark
fi
out=$(mktemp -d)
cp tests/data/sample.dbm "$out/sample.dbm"
build/bin/quenmark-convert "$out/sample.dbm" "$out/sample-copy.dbm"
echo "Converted $out/sample.dbm to $out/sample-copy.dbm"
