#!/usr/bin/env bash
# Builds the program and the skin library a second time, with clang for MinGW-w64 i686 and warnings as
# errors: the nearest check here to the other compilers the code must build with. A build only; the tests run
# on the GCC build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset win32-clang >/dev/null
# GNU ld notes that clang and GCC (which built the C++ library) give some type names' sections other sizes;
# the linker keeps one of them, as it should. Only that note is left out of the output.
cmake --build --preset win32-clang -j"$(nproc)" 2> >(grep -v "duplicate section .* has different size$" >&2)
