#!/usr/bin/env bash
# Builds the program and its skin library a second time, in another folder (preset win32-again), and compares
# them byte for byte with those of build/win32: a time stamp or a path of the build in an image shows up here.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset win32-again >/dev/null
cmake --build --preset win32-again -j"$(nproc)" --target ZartivSkin ZartivICO >/dev/null
status=0
for image in skin-engine/ZartivSkin.dll app/ZartivICO.exe; do
  if cmp -s "build/win32/$image" "build/win32-again/$image"; then
    echo "reproducible: $image"
  else
    echo "two builds differ: $image" >&2
    status=1
  fi
done
exit $status
