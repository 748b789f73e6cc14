#!/usr/bin/env bash
# The program imports only the libraries every start needs; the rest (OLE, the shell) it looks up when first used.
#   check_imports.sh OBJDUMP PROGRAM
set -euo pipefail
imports=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
expected="gdi32.dll kernel32.dll msvcrt.dll user32.dll "
if [ "$imports" != "$expected" ]; then
  echo "imports: $imports" >&2
  echo "expected: $expected" >&2
  exit 1
fi
