#!/usr/bin/env bash
# Builds everything and runs every test: the native tests of the byte-format code, then the Win32 tests
# and the end-to-end tests of the real program under Wine, in a private Xvfb.
set -euo pipefail
[ -n "${ZARTIV_TRACE:-}" ] && set -x
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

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

status=0
ctest --test-dir build/native --output-on-failure -j"$(nproc)" 2>&1 | tee build/native-tests.log || status=1
# Under Wine a test process now and then dies in the platform's own teardown after its test passed;
# a failed test gets one more run, and the log keeps both.
ctest --test-dir build/win32 --output-on-failure -j2 --repeat until-pass:2 2>&1 | tee build/win32-tests.log || status=1

passed=0; failed=0
for log in build/native-tests.log build/win32-tests.log; do
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad)); failed=$((failed + bad))
  else
    status=1
  fi
done
echo "all: $passed passed, $failed failed"
[ "$failed" -eq 0 ] || status=1
exit $status
