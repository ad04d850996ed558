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

# One BMP run first, for the pages and the page size the floor is to create.
mkdir "$work/out"
"$convert" --quiet --format bmp "$work/book.txt" "$work/out"
pages=$(find "$work/out" -name 'Txt*.bmp' | wc -l)
page_size=$(stat -c %s "$work/out/Txt00000.bmp")

timed=(bmp raw png pbm)
sides=("${timed[@]}" floor)
declare -A args=([bmp]="--format bmp" [raw]="--format raw" [png]="--format png" [pbm]="--format pbm")
declare -A times
time_sides "$work/book.txt" "$work/out"
printf 'text:   %d bytes cp1251, %d pages of 100 x 125\n' "$(stat -c %s "$work/book.txt")" "$pages"
status=0
for format in "${timed[@]}"; do
  case $format in raw) limit=0.50 ;; *) limit=1.50 ;; esac
  compare_sides "$format" floor "$limit" || status=1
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
