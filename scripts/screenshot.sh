#!/usr/bin/env bash
# Takes a screenshot of ZartivICO's window as a user sees it, under a private Xvfb and Wine prefix.
#   scripts/screenshot.sh [DPI]      (default 96: docs/window.png; another DPI: docs/window-<DPI>dpi.png)
set -euo pipefail
cd "$(dirname "$0")/.."
dpi=${1:-96}
output=docs/window.png
[ "$dpi" = 96 ] || output=docs/window-${dpi}dpi.png
bash scripts/setup.sh
build=build/win32  # the Win32 tree (preset win32)
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j2 --target ZartivICO >/dev/null

source scripts/wine-env.sh

work=$(mktemp -d "$PWD/build/screenshot.XXXXXX")
cleanup() {
  zartiv_end_private_wine
  rm -rf "$work"
}
trap cleanup EXIT
# The tools' prefix of this checkout, whose DPI this script changes: never the tests' prefix or run.sh's.
zartiv_private_wine --prefix "$PWD/build/tools-wine32" --dpi "$dpi"

# A copy in a folder of its own: nothing the program writes lands in the build tree.
cp "$build/app/ZartivICO.exe" "$work/"
(cd "$work" && exec wine ZartivICO.exe >/dev/null 2>&1) &

# The window is the only thing on Wine's plain desktop: trimming the desktop's colour away leaves just it.
window_geometry() {
  import -window root "$work/root.png" 2>/dev/null || return 0
  convert "$work/root.png" -trim -format '%wx%h%O' info: 2>/dev/null || true
}
geometry=""
for _ in $(seq 150); do
  geometry=$(window_geometry)
  case "$geometry" in
    1024x768*|"" ) ;;
    *x*) [ "${geometry%%x*}" -gt 200 ] && break ;;
  esac
  sleep 0.2
done
[ -n "$geometry" ] && [ "${geometry%%x*}" -gt 200 ] || { echo "screenshot: the window did not appear" >&2; exit 1; }
sleep 1
geometry=$(window_geometry)

# Wait until two captures agree (but for the blinking caret).
previous="$work/previous.png" current="$work/current.png"
import -window root -crop "$geometry" +repage "$previous"
for _ in $(seq 20); do
  sleep 0.5
  import -window root -crop "$geometry" +repage "$current"
  changed=$(compare -metric AE "$previous" "$current" null: 2>&1 || true)
  [ "${changed%% *}" -lt 40 ] 2>/dev/null && break
  mv "$current" "$previous"
done
mkdir -p docs
cp "$current" "$output"
echo "screenshot: $output (${geometry%%+*} at $dpi DPI)"
