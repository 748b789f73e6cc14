#!/usr/bin/env bash
# Builds both trees: build/native (byte-format code and its tests, host compiler)
# and build/win32 (the program, its libraries and the Win32 tests, MinGW-w64 i686). The configure lines
# are the presets of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for preset in native win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
done
