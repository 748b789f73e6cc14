#!/usr/bin/env bash
# Builds ZartivICO.exe and starts it under Wine on this desktop (the X display in DISPLAY).
# The program writes 1.ico ... 100.ico beside itself: here that is build/win32/app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/win32  # the Win32 tree (preset win32)
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$(nproc)" --target ZartivICO

if [ -z "${DISPLAY:-}" ]; then
  echo "run: built $build/app/ZartivICO.exe, but there is no X display to show it on (DISPLAY is empty)." >&2
  echo "Run this from a desktop session, or start a virtual display and look at it with a VNC viewer:" >&2
  echo "  Xvfb :1 -screen 0 1024x768x24 & export DISPLAY=:1; x11vnc -display :1 &   # then: bash scripts/run.sh" >&2
  exit 1
fi
# The user's prefix, never the tests' (scripts/wine-env.sh): a test run leaves this program running.
source scripts/wine-env.sh
zartiv_use_prefix "${ZARTIV_RUN_WINEPREFIX:-$zartiv_cache/wine32}" win32
zartiv_prepare_prefix
cd "$build/app"
exec wine ZartivICO.exe
