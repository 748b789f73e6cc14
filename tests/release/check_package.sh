#!/usr/bin/env bash
# Builds the release package of a build tree and checks it holds what the README promises: exactly the program,
# the README and the program's SHA-256, which matches the program packed beside it and the one built.
#   check_package.sh BUILD_DIR SOURCE_DIR PROGRAM
set -euo pipefail
build=$1 source=$2 program=$3
fail() { echo "check_package: $*" >&2; exit 1; }

cmake --build "$build" --target package >/dev/null || fail "the package target did not build"
zip="$build/ZartivICO-1.0.0.zip"
[ -f "$zip" ] || fail "no $zip"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar tf "$zip") | sed 's#/$##' | sort >"$work/listed"
printf '%s\n' README.md ZartivICO.exe ZartivICO.exe.sha256 >"$work/expected"
diff -u "$work/expected" "$work/listed" || fail "the package holds other files than the README names"

mkdir "$work/out"
(cd "$work/out" && cmake -E tar xf "$zip")
(cd "$work/out" && sha256sum --quiet -c ZartivICO.exe.sha256) || fail "the checksum does not match the packed program"
cmp -s "$work/out/ZartivICO.exe" "$program" || fail "the packed program is not the one built"
cmp -s "$work/out/README.md" "$source/README.md" || fail "the packed README is not the repository's"

# The README names the package and every file in it.
for name in ZartivICO-1.0.0.zip ZartivICO.exe ZartivICO.exe.sha256 "cmake --build --preset win32 --target package"; do
  grep -qF -- "$name" "$source/README.md" || fail "the README does not mention $name"
done
echo "package: $(cat "$work/listed" | tr '\n' ' ')"
