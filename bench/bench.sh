#!/usr/bin/env bash
# Prints the extraction figures for Wine's shell32.dll (184 icon groups, 13.7 MB):
#   our batch (numbers 1..100, in-process, the source opened once as the button does) under Wine,
#   wrestool -x -t 14 (every group, its whole run), icoextract's in-process export of groups 0..99,
# each the best of RUNS runs (default 7; this machine is shared and noisy), and the ratios; then the program
# itself: a click on 提取 into an empty folder and once more over its files, and its start beside the smallest
# window program's (the best of the runs, and the middle of thirty starts of each).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
bash scripts/setup.sh
bash scripts/build.sh >/dev/null
cmake --build --preset win32 --target bench_ui bench_extract >/dev/null
source scripts/wine-env.sh
# A private display and the tools' prefix of this checkout at 96 DPI, for the program's own figures.
trap zartiv_end_private_wine EXIT
zartiv_private_wine --prefix "$PWD/build/tools-wine32" --dpi 96 --keeper build/win32/tests/wine_desktop_keeper.exe

source_dll=/usr/lib/i386-linux-gnu/wine/i386-windows/shell32.dll
work=$(mktemp -d)
trap 'rm -rf "$work"; zartiv_end_private_wine' EXIT
best() { { grep -v '^$' || true; } | sort -n | head -n 1; }
ms_of() { local start end; start=$(date +%s%N); "$@" >/dev/null 2>&1; end=$(date +%s%N); echo "scale=1; ($end - $start) / 1000000" | bc; }

ours=(); again=(); at_once=(); wrestool_runs=(); icoextract_runs=(); clicks=(); clicks_again=(); starts=(); empties=(); drops=(); focuses=()
for _ in $(seq "$runs"); do
  # A run that hangs (seen twice: the drag waiting on the program) gives no figures rather than no end.
  ui=$(timeout 300 wine build/win32/bench/bench_ui.exe "Z:$source_dll" 1 2>/dev/null | tr -d '\r' || true)
  clicks+=("$(sed -n 's/^click_to_box_ms \([0-9.]*\).*/\1/p' <<<"$ui")")
  clicks_again+=("$(sed -n 's/^click_over_existing_to_box_ms \([0-9.]*\).*/\1/p' <<<"$ui")")
  starts+=("$(sed -n 's/^start_to_window_ms \([0-9.]*\).*/\1/p' <<<"$ui")")
  empties+=("$(sed -n 's/^start_to_window_ms [0-9.]* (the smallest window program: \([0-9.]*\).*/\1/p' <<<"$ui")")
  drops+=("$(sed -n 's/^start_to_drops_ms \([0-9.]*\).*/\1/p' <<<"$ui")")
  focuses+=("$(sed -n 's/^start_to_focus_ms \([0-9.]*\).*/\1/p' <<<"$ui")")
  out=$(wine build/win32/bench/bench_extract.exe "Z:$source_dll" "Z:$work\\ours" 1)
  ours+=("$(sed -n 's/^batch_ms \([0-9.]*\).*/\1/p' <<<"$out")")
  again+=("$(sed -n 's/^batch_over_existing_ms \([0-9.]*\).*/\1/p' <<<"$out")")
  at_once+=("$(sed -n 's/^batch_over_existing_at_once_ms \([0-9.]*\).*/\1/p' <<<"$out")")
  rm -rf "$work/wrestool"; mkdir -p "$work/wrestool"
  wrestool_runs+=("$(ms_of wrestool -x -t 14 -o "$work/wrestool" "$source_dll")")
  icoextract_runs+=("$(/usr/bin/python3 bench/icoextract_batch.py "$source_dll" "$work/icoextract")")
done
details=$(wine build/win32/bench/bench_extract.exe "Z:$source_dll" "Z:$work\\ours" 5)

o=$(printf '%s\n' "${ours[@]}" | best)
a=$(printf '%s\n' "${again[@]}" | best)
w=$(printf '%s\n' "${wrestool_runs[@]}" | best)
i=$(printf '%s\n' "${icoextract_runs[@]}" | best)
echo "shell32.dll, best of $runs runs:"
echo "  ours, batch of 100 numbers in-process:   $o ms   (runs: ${ours[*]})"
echo "  the same over the 100 files it wrote:     $a ms   (runs: ${again[*]})"
echo "  the same begun as the batch before ended: $(printf '%s\n' "${at_once[@]}" | best) ms   (runs: ${at_once[*]})"
echo "  wrestool -x -t 14, whole run:            $w ms   (runs: ${wrestool_runs[*]})"
echo "  icoextract, groups 0..99 in-process:     $i ms   (runs: ${icoextract_runs[*]})"
echo "  ratio ours / wrestool:   $(echo "scale=2; $o / $w" | bc)"
echo "  ratio over existing / into an empty folder: $(echo "scale=2; $a / $o" | bc)   (target at most 2.00)"
echo "  ratio over existing / wrestool: $(echo "scale=2; $a / $w" | bc)   (target at most 0.20)"
echo "  ratio ours / icoextract: $(echo "scale=2; $o / $i" | bc)   (target at most 0.60)"
echo "where the time goes (in-process, best of 5):"
grep -E 'without_writing|module_loads|file_creates|over_existing_steps|peak' <<<"$details" | sed 's/^/  /'
ne=$(wine build/win32/bench/bench_extract.exe --ne 300 "Z:$work\\ne" "$runs")
echo "a generated 16-bit icon library of 300 groups ($(stat -c %s "$work/ne/large.icl") bytes), best of $runs:"
grep -E 'groups|batch_ms|peak' <<<"$ne" | sed 's/^/  /'
c=$(printf '%s\n' "${clicks[@]}" | best)
echo "the program under Wine, best of $runs runs:"
echo "  click on 提取 to its box (100 files):    $c ms   (runs: ${clicks[*]})"
echo "  ratio click-to-box / wrestool: $(echo "scale=2; $c / $w" | bc)   (target at most 0.20, aim 0.15)"
ca=$(printf '%s\n' "${clicks_again[@]}" | best)
echo "  the click again, over the 100 files:     $ca ms   (runs: ${clicks_again[*]})"
echo "  ratio click again / click into an empty folder: $(echo "scale=2; $ca / $c" | bc)   (target at most 2.00)"
echo "  ratio click again / wrestool: $(echo "scale=2; $ca / $w" | bc)   (target at most 0.20)"
s=$(printf '%s\n' "${starts[@]}" | best)
e=$(printf '%s\n' "${empties[@]}" | best)
echo "  start of the process to the window:     $s ms   (runs: ${starts[*]})"
echo "  the smallest window program, the same:  $e ms   (runs: ${empties[*]})"
echo "  ratio start / smallest window program: $(echo "scale=2; $s / $e" | bc)   (best against best; the middle of many below)"
# After the window shows, the program starts OLE (loading its library) and registers for drops, then takes the focus.
echo "  start of the process to drops taken:    $(printf '%s\n' "${drops[@]}" | best) ms   (runs: ${drops[*]})"
echo "  start of the process to the focus:      $(printf '%s\n' "${focuses[@]}" | best) ms   (runs: ${focuses[*]})"
# Thirty starts of each in turns, and three clicks: the best of a few starts compares two strokes of luck (either
# program now and then shows its window far sooner than its usual), the middle of many holds still.
starts30=$(timeout 600 wine build/win32/bench/bench_ui.exe "Z:$source_dll" 3 30 2>/dev/null | tr -d '\r' || true)
iconv -f gbk -t utf-8 -c <<<"$starts30" | sed 's/^/  /'
echo "  ratio of the middle starts (30 each): $(sed -n 's/^start_to_window_median_ms .*ratio \([0-9.]*\);.*/\1/p' <<<"$starts30")   (target at most 1.30, aim 1.00)"
