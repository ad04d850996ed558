#!/usr/bin/env bash
# Times folimar-convert's output formats on the 1 MB cp1251 text at 100 x 125 against the same
# floor as bench/convert.sh (floor_files creating as many files as the BMP run writes, of the
# BMP page's size), all in one run:
#   raw (one file for the book) at most 0.5 times the floor;
#   png and pbm (a file a page) at most 1.5 times the floor, like bmp.
# Also prints the bytes a page of every format (xbm, c and cbz once, untimed).
# Usage: bench/formats.sh [RUNS]   (every side runs RUNS times, in turn; default 5)
# The machine may be shared, and other work only ever adds time, so the fastest run of each
# side is what is compared; the medians are shown beside them. Every side starts on a quiet
# disk: the runs before it leave thousands of files to be written and deleted, and a one-file
# book's fsync would otherwise wait for the file system to commit their work too.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
source bench/common.sh
bench_build OFF folimar-convert floor_files
convert=$build/cli/folimar-convert
bash bench/make-book.sh "$work/book.txt"

timed=(bmp raw png pbm)
declare -A times
pages=0
page_size=0
for ((run = 0; run < runs; run++)); do
  for format in "${timed[@]}"; do
    rm -rf "$work/out"
    mkdir "$work/out"
    quiet_disk
    start=$(now)
    "$convert" --quiet --format "$format" "$work/book.txt" "$work/out"
    times[$format]+="$(since "$start") "
    if [ "$format" = bmp ]; then
      pages=$(find "$work/out" -name 'Txt*.bmp' | wc -l)
      page_size=$(stat -c %s "$work/out/Txt00000.bmp")
    fi
  done
  rm -rf "$work/floor"
  mkdir "$work/floor"
  quiet_disk
  start=$(now)
  "$build/bench/floor_files" "$work/floor" "$pages" "$page_size"
  times[floor]+="$(since "$start") "
done

side() { printf '%s\n' ${times[$1]} | "$2"; }
floor=$(side floor fastest)
floor_median=$(side floor median)
printf 'text:   %d bytes cp1251, %d pages of 100 x 125\n' "$(stat -c %s "$work/book.txt")" "$pages"
printf '%-6s  %8.3f s fastest, %8.3f s median of %d\n' floor "$floor" "$floor_median" "$runs"
status=0
for format in "${timed[@]}"; do
  case $format in raw) limit=0.50 ;; *) limit=1.50 ;; esac
  t=$(side "$format" fastest)
  m=$(side "$format" median)
  ratio=$(awk -v c="$t" -v f="$floor" 'BEGIN { printf "%.2f", c / f }')
  ratio_median=$(awk -v c="$m" -v f="$floor_median" 'BEGIN { printf "%.2f", c / f }')
  printf '%-6s  %8.3f s fastest, %8.3f s median; ratio %s fastest, %s median (limit %s)\n' "$format" "$t" "$m" \
    "$ratio" "$ratio_median" "$limit"
  if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
    echo "FAIL: $format takes more than $limit times the floor"
    status=1
  fi
done

echo "bytes a page (100 x 125):"
for format in bmp png pbm xbm raw c cbz; do
  rm -rf "$work/out"
  mkdir "$work/out"
  "$convert" --quiet --format "$format" "$work/book.txt" "$work/out"
  total=$(find "$work/out" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
  awk -v f="$format" -v t="$total" -v p="$pages" 'BEGIN { printf "  %-4s %8.1f (%d bytes in all)\n", f, t / p, t }'
done
((status == 0)) && echo "PASS"
exit $status
