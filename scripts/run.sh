#!/usr/bin/env bash
# Builds ZartivICO.exe and starts it under Wine on this desktop (the X display in DISPLAY).
# The program writes 1.ico ... 100.ico beside itself: here that is build/win32/app.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  echo "run: no X display (DISPLAY is empty). Run this from a desktop session, or start a virtual one:" >&2
  echo "  Xvfb :1 -screen 0 1024x768x24 & export DISPLAY=:1" >&2
  exit 1
fi
bash scripts/setup.sh
build="${ZARTIV_BUILD_DIR:-build/win32}"  # the Win32 tree
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target ZartivICO

source scripts/wine-env.sh
source scripts/wine-fonts.sh
fresh=yes
[ -f "$WINEPREFIX/.zartiv-ready" ] && fresh=no
zartiv_prepare_prefix
zartiv_install_wine_fonts
# A prefix made just now takes its virtual desktop from the next start of its wineserver.
[ "$fresh" = yes ] && wineserver -w
cd "$build/app"
exec wine ZartivICO.exe
