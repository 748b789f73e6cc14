#!/usr/bin/env bash
# Runs a cross-built program under Wine with the project's prefix and locale (CTest's emulator).
source "$(dirname "$0")/wine-env.sh"
exec wine "$@"
