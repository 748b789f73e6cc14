#!/usr/bin/env bash
# Renders every skin on a sample window under Wine and tiles them into one picture for the README.
#   scripts/skin_preview.sh [OUTPUT.png]        (default docs/skins.png)
# Builds with the preset win32; runs in the tools' Wine prefix of this checkout (build/tools-wine32), at 96 DPI.
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/skins.png}
build=build/win32
[ -f "$build/CMakeCache.txt" ] || cmake --preset win32 >/dev/null
cmake --build --preset win32 -j2 --target skin_preview ZartivSkin zartiv_skins >/dev/null

shots=$(mktemp -d)
source scripts/wine-env.sh
cleanup() {
  # Only what this script started: its prefix's Wine processes and its own Xvfb.
  zartiv_end_private_wine
  rm -rf "$shots"
}
trap cleanup EXIT
zartiv_private_wine --prefix "$PWD/build/tools-wine32" --dpi 96

wine "$build/skin-engine/skin_preview.exe" "$(winepath -w "$build/skin-engine/ZartivSkin.dll")" \
  "$(winepath -w "$build/skin-engine/skins")" "$(winepath -w "$shots")"

# One tile per skin, captioned with its number and the name from its source. A few dozen colours per tile
# lose nothing visible and keep the sheet small.
tiles=()
for n in $(ls "$shots" | sed -n 's/^skin-\([0-9]*\)\.bmp$/\1/p' | sort); do
  name=$(sed -n 's/^name *= *//p' assets/skins/"$n"-*.skin)
  convert "$shots/skin-$n.bmp" +dither -colors 32 "$shots/skin-$n.png"
  tiles+=(-label "$((10#$n))  $name" "$shots/skin-$n.png")
done
mkdir -p "$(dirname "$output")"
montage -font DejaVu-Sans -pointsize 13 -background '#FFFFFF' -fill '#333333' \
  "${tiles[@]}" -tile 3x -geometry +8+6 -depth 8 "$output"
echo "wrote $output ($(stat -c %s "$output") bytes)"
