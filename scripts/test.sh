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
cmake --build build/sanitize -j"$(nproc)"
status=0
bash scripts/reproducible.sh || status=1

source scripts/wine-env.sh
source scripts/xvfb.sh
cleanup() {
  # Only what this run started: its prefix's wine processes and its own Xvfb.
  wineserver -k 2>/dev/null || true
  zartiv_stop_xvfb
}
trap cleanup EXIT
zartiv_start_xvfb
zartiv_prepare_prefix
zartiv_hold_desktop build/win32/tests/wine_desktop_keeper.exe

ctest --test-dir build/native --output-on-failure -j"$(nproc)" || status=1
ctest --test-dir build/sanitize --output-on-failure -j"$(nproc)" || status=1
# Under Wine a test process now and then dies in the platform's own teardown after its test passed;
# a failed test gets one more run, and the log keeps both.
ctest --test-dir build/win32 --output-on-failure -j2 --repeat until-pass:2 || status=1
exit $status
