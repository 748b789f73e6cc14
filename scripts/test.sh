#!/usr/bin/env bash
# Builds everything and runs every test: the native tests of the byte-format code, the same under the
# sanitizers, then the Win32 tests and the end-to-end tests of the real program under Wine, in a private Xvfb.
# On the way it checks that a second build of the program and its skin library gives the same bytes.
set -euo pipefail
[ -n "${ZARTIV_TRACE:-}" ] && set -x
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# The byte-format code, its tests and the replay of the fuzzing corpora once more, under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang).
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$(nproc)"
status=0
bash scripts/reproducible.sh || status=1
# The program and its skin library once more with a second compiler (clang), warnings as errors: a build only.
bash scripts/clang-build.sh || status=1

source scripts/wine-env.sh
trap zartiv_end_private_wine EXIT
keeper=build/win32/tests/wine_desktop_keeper.exe
ctest --preset native || status=1
ctest --preset sanitize || status=1

# The Win32 tests in the tests' own 32-bit prefix (Windows 7), in a private Xvfb; then the end-to-end tests of
# the real program once more in the 64-bit prefix (Windows 10). Each prefix is made once and reused; only this
# run's processes of it are ended, never those of the prefix scripts/run.sh uses.
zartiv_private_wine --arch win32 --keeper "$keeper"
ctest --preset win32 -LE win64 || status=1
zartiv_end_private_wine
start=$(date +%s)
zartiv_private_wine --arch win64 --keeper "$keeper"
ctest --preset win32 -L win64 || status=1
echo "the 64-bit prefix took $(($(date +%s) - start)) s"
exit $status
