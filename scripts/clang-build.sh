#!/usr/bin/env bash
# Builds the program and the skin library a second time, with clang for MinGW-w64 i686 and warnings as
# errors: the nearest check here to the other compilers the code must build with. A build only; the tests run
# on the GCC build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset win32-clang >/dev/null
cmake --build build/win32-clang -j"$(nproc)"
