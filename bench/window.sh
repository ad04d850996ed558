#!/usr/bin/env bash
# Times a conversion started from the window against folimar-convert on the same 1 MB cp1251
# text with the same settings (the window's design values, which are the command line's
# defaults), in one run; the window may take at most 1.5 times as long. Also prints the time
# of one preview render of the sample text at 160 x 160.
# Usage: bench/window.sh [RUNS]   (each side runs RUNS times, the median counts; default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
source bench/common.sh
bench_build ON folimar-convert window_bench

bash bench/make-book.sh "$work/book.txt"

window_times=()
cli_times=()
previews=()
for ((run = 0; run < runs; run++)); do
  rm -rf "$work/window" "$work/cli"
  mkdir "$work/window" "$work/cli"
  "$build/bench/window_bench" "$work/book.txt" "$work/window" >"$work/times"
  read -r _ seconds window_pages < <(grep '^convert' "$work/times")
  window_times+=("$seconds")
  previews+=("$(awk '/^preview/ { print $2 }' "$work/times")")

  start=$(now)
  "$build/cli/folimar-convert" --quiet "$work/book.txt" "$work/cli"
  cli_times+=("$(since "$start")")
done

if ! diff -rq "$work/window" "$work/cli" >/dev/null; then
  echo "FAIL: the window and folimar-convert wrote different page files"
  exit 1
fi
window=$(printf '%s\n' "${window_times[@]}" | median)
cli=$(printf '%s\n' "${cli_times[@]}" | median)
preview=$(printf '%s\n' "${previews[@]}" | median)
ratio=$(awk -v w="$window" -v c="$cli" 'BEGIN { printf "%.4f", w / c }')

printf 'text:            1048576 bytes cp1251, %d pages\n' "$window_pages"
printf 'window:          %.3f s (median of %d, from the button press to idle)\n' "$window" "$runs"
printf 'folimar-convert: %.3f s (median of %d, the whole process)\n' "$cli" "$runs"
printf 'ratio:           %.2f (limit 1.50)\n' "$ratio"
printf 'preview render:  %.1f us at 160 x 160 (median of %d runs of 2000 renders)\n' "$preview" "$runs"
if awk -v r="$ratio" 'BEGIN { exit !(r > 1.5) }'; then
  echo "FAIL: the window takes more than 1.5 times as long as folimar-convert"
  exit 1
fi
echo "PASS"
