#!/usr/bin/env bash
# Times folimar-convert on a 1 MB cp1251 text at 100 x 125 against the floor: a program that
# only creates the same number of files of the same size in a fresh folder. The conversion
# must take at most 1.5 times the floor, and its peak memory at most twice the text plus 40 MB.
# Usage: bench/convert.sh [RUNS] [unicode]   (each side runs RUNS times, alternating; default 5)
# With "unicode" the same text is converted as UTF-8 with one character outside cp1251 at its
# end, which --encoding auto lays out in the Unicode layout: nearly twice the bytes for the same
# pages, each character through the line breaker, under the same limit.
# The machine may be shared, and other work only ever adds time, so the fastest run of each
# side is what is compared; the medians are shown beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
mode=${2:-cp1251}
source bench/common.sh
bench_build OFF folimar-convert floor_files

bash bench/make-book.sh "$work/book.txt"
options=()
limit=1.5
if [ "$mode" = unicode ]; then
  iconv -f cp1251 -t utf-8 "$work/book.txt" >"$work/book-utf8.txt"
  printf '\xe2\x89\x88\n' >>"$work/book-utf8.txt"  # U+2248, not in cp1251
  mv "$work/book-utf8.txt" "$work/book.txt"
  options=(--encoding auto)
fi
size=$(stat -c %s "$work/book.txt")

convert_times=()
floor_times=()
peak_kb=0
for ((run = 0; run < runs; run++)); do
  rm -rf "$work/out" "$work/floor"
  mkdir "$work/out" "$work/floor"
  start=$(now)
  /usr/bin/time -f %M -o "$work/rss" "$build/cli/folimar-convert" --quiet "${options[@]}" "$work/book.txt" "$work/out"
  convert_times+=("$(since "$start")")
  rss=$(cat "$work/rss")
  ((rss > peak_kb)) && peak_kb=$rss

  pages=$(find "$work/out" -name 'Txt*.bmp' | wc -l)
  page_size=$(stat -c %s "$work/out/Txt00000.bmp")
  start=$(now)
  "$build/bench/floor_files" "$work/floor" "$pages" "$page_size"
  floor_times+=("$(since "$start")")
done

convert=$(printf '%s\n' "${convert_times[@]}" | fastest)
floor=$(printf '%s\n' "${floor_times[@]}" | fastest)
convert_median=$(printf '%s\n' "${convert_times[@]}" | median)
floor_median=$(printf '%s\n' "${floor_times[@]}" | median)
ratio=$(awk -v c="$convert" -v f="$floor" 'BEGIN { printf "%.4f", c / f }')
ratio_median=$(awk -v c="$convert_median" -v f="$floor_median" 'BEGIN { printf "%.4f", c / f }')
limit_kb=$(((2 * size + 40 * 1024 * 1024) / 1024))

printf 'text:        %d bytes %s, %d pages of %d bytes\n' "$size" "$mode" "$pages" "$page_size"
printf 'conversion:  %.3f s fastest, %.3f s median of %d\n' "$convert" "$convert_median" "$runs"
printf 'floor:       %.3f s fastest, %.3f s median of %d\n' "$floor" "$floor_median" "$runs"
printf 'ratio:       %.2f fastest, %.2f median (limit %.2f)\n' "$ratio" "$ratio_median" "$limit"
printf 'peak memory: %d KB (limit %d KB)\n' "$peak_kb" "$limit_kb"

status=0
if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
  echo "FAIL: the conversion takes more than $limit times the floor"
  status=1
fi
if ((peak_kb > limit_kb)); then echo "FAIL: peak memory over the limit"; status=1; fi
((status == 0)) && echo "PASS"
exit $status
