#!/usr/bin/env bash
# Times the whole folimar-convert process on a 1 MB Russian FictionBook made into a book for the
# Xteink X4 (480 x 800 XTC, the device's font), hyphenated with the Russian dictionary and
# justified: pages a second of the whole process (the goal is 2,000 at least) and its peak
# memory, which must stay within 3 times the book's size plus 40 MB.
# Usage: bench/xteink.sh [RUNS]   (default 3; the fastest run counts, the median is shown)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
source bench/common.sh
bench_build OFF folimar-convert

bash bench/make-fb2.sh 1 "$work/book.fb2"
size=$(stat -c %s "$work/book.fb2")

times=()
peak_kb=0
for ((run = 0; run < runs; run++)); do
  rm -rf "$work/out" && mkdir "$work/out"
  quiet_disk
  start=$(now)
  /usr/bin/time -f %M -o "$work/rss" "$build/cli/folimar-convert" --quiet --device xteink-x4 --hyphenate ru \
    --justify "$work/book.fb2" "$work/out"
  times+=("$(since "$start")")
  rss=$(cat "$work/rss")
  ((rss > peak_kb)) && peak_kb=$rss
done

# The page count at 0x06 of the header, 16 bits little-endian.
pages=$(od -An -tu2 -j6 -N2 "$work/out/Txt.xtc" | tr -d ' ')
chapters=$(od -An -tu1 -j11 -N1 "$work/out/Txt.xtc" | tr -d ' ')
fastest_s=$(printf '%s\n' "${times[@]}" | fastest)
median_s=$(printf '%s\n' "${times[@]}" | median)
rate=$(awk -v p="$pages" -v t="$fastest_s" 'BEGIN { printf "%.0f", p / t }')
rate_median=$(awk -v p="$pages" -v t="$median_s" 'BEGIN { printf "%.0f", p / t }')
limit_kb=$(((3 * size + 40 * 1024 * 1024) / 1024))

printf 'book:        %d bytes FictionBook, %d pages of 480 x 800 (chapter table flag %d)\n' "$size" "$pages" "$chapters"
printf 'time:        %.3f s fastest, %.3f s median of %d\n' "$fastest_s" "$median_s" "$runs"
printf 'speed:       %d pages/s fastest, %d median (goal 2000)\n' "$rate" "$rate_median"
printf 'peak memory: %d KB (limit %d KB)\n' "$peak_kb" "$limit_kb"
status=0
((rate < 2000)) && { echo "FAIL: fewer than 2000 pages a second"; status=1; }
((peak_kb > limit_kb)) && { echo "FAIL: peak memory over the limit"; status=1; }
((status == 0)) && echo "PASS"
exit $status
