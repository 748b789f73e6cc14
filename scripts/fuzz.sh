#!/usr/bin/env bash
# Fuzzes the parsers of untrusted bytes with libFuzzer under ASan and UBSan.
#   scripts/fuzz.sh SECONDS [TARGET ...]     (no targets: every fuzz_* target, one after the other)
# Corpora grow in build/fuzz-corpus/<target>; crashing inputs land in build/fuzz-crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}; shift || true
cmake --preset fuzz >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(grep -ho 'zartiv_fuzz_target([a-z_0-9]*' tests/fuzz/CMakeLists.txt | sed 's/.*(//')
fi
cmake --build --preset fuzz -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null
for t in "${targets[@]}"; do
  corpus=build/fuzz-corpus/$t; crashes=build/fuzz-crashes/$t/
  mkdir -p "$corpus" "$crashes"
  [ -d "tests/data/fuzz/$t" ] && cp -n tests/data/fuzz/"$t"/* "$corpus"/ 2>/dev/null || true
  log=build/fuzz-$t.log
  set +e
  "build/fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -artifact_prefix="$crashes" -print_final_stats=1 \
    -rss_limit_mb=2048 "$corpus" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  found=$(find "$crashes" -type f | wc -l)
  echo "$t: $runs executions in ${seconds}s, exit $rc, $found crashing inputs in $crashes"
done
