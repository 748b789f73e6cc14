#!/usr/bin/env bash
# Runs a cross-built program under Wine in the tests' prefix and locale (CTest's emulator): the 32-bit prefix,
# or the 64-bit one for a test whose environment says ZARTIV_WINE_ARCH=win64 (see scripts/wine-env.sh).
source "$(dirname "$0")/wine-env.sh"
arch=${ZARTIV_WINE_ARCH:-win32}
zartiv_use_prefix "$(zartiv_test_prefix "$arch")" "$arch"
exec wine "$@"
