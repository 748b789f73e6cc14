#!/usr/bin/env bash
# Runs a Win32 test program under Wine at one DPI, in a Wine prefix of its own (made once, beside the program)
# and a private Xvfb, so that the DPI never reaches the prefix or the display of the other tests. Wine reads
# the DPI when the prefix's processes start: they are ended before the change and again at the end.
#   scripts/dpi-test.sh DPI DESKTOP_KEEPER.exe PROGRAM.exe [ARGUMENTS...]
# The program finds the DPI it should see in ZARTIV_DPI.
set -euo pipefail
dpi=$1 keeper=$2 program=$3
shift 3
scripts=$(cd "$(dirname "$0")" && pwd)
source "$scripts/wine-env.sh"
# Only what this run started: its prefix's processes and its own Xvfb.
trap zartiv_end_private_wine EXIT
# The program deploys the skin engine beside itself only when none is there: never one of an earlier build.
rm -f "$(dirname "$program")/ZartivSkin.dll"
zartiv_private_wine --prefix "$(dirname "$program")/wine32-dpi" --dpi "$dpi" --keeper "$keeper"
ZARTIV_DPI=$dpi wine "$program" "$@"
