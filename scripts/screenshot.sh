#!/usr/bin/env bash
# Takes docs/window.png: ZartivICO's window as a user sees it, under a private Xvfb and Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/win32  # the Win32 tree (preset win32)
cmake --preset win32 >/dev/null
cmake --build "$build" -j"$(nproc)" --target ZartivICO >/dev/null

export ZARTIV_WINEPREFIX="${ZARTIV_WINEPREFIX:-$PWD/build/screenshot-prefix}"
source scripts/wine-env.sh
source scripts/xvfb.sh

work=$(mktemp -d "$PWD/build/screenshot.XXXXXX")
cleanup() {
  wineserver -k 2>/dev/null || true  # this script's prefix only
  zartiv_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
zartiv_start_xvfb
zartiv_prepare_prefix

# A copy in a folder of its own: nothing the program writes lands in the build tree.
cp "$build/app/ZartivICO.exe" "$work/"
(cd "$work" && exec wine ZartivICO.exe >/dev/null 2>&1) &

# The window is centred on Wine's 1024x768 desktop; its outer size is 353x187.
width=353 height=187
left=$(( (1024 - width) / 2 )) top=$(( (768 - height) / 2 ))
geometry="${width}x${height}+${left}+${top}"
desktop_pixel() { import -window root -crop 1x1+2+2 -depth 8 txt:- 2>/dev/null | tail -n 1 | awk '{print $3}'; }
window_pixel() { import -window root -crop 1x1+$((left + 20))+$((top + 10)) -depth 8 txt:- 2>/dev/null | tail -n 1 | awk '{print $3}'; }

# Wait until the caption is drawn, then until two captures agree (but for the blinking caret).
shown=no
for _ in $(seq 150); do
  if [ "$(window_pixel)" != "$(desktop_pixel)" ]; then shown=yes; break; fi
  sleep 0.2
done
[ "$shown" = yes ] || { echo "screenshot: the window did not appear" >&2; exit 1; }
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
cp "$current" docs/window.png
echo "screenshot: docs/window.png"
