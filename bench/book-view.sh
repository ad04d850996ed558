#!/usr/bin/env bash
# The book view on a 100 MB cp1251 book (the 1 MB book of make-book.sh a hundred times): the
# time until page 0 shows (at most 0.2 s), the whole index, the longest wait of the event loop
# while it is built (at most 50 ms) and the peak memory (at most 2.5 times the book + 60 MB).
# Usage: bench/book-view.sh [MEGABYTES]   (default 100)
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-100}
source bench/common.sh
bench_build ON book_view_bench
bash bench/make-book.sh "$work/one.txt"
for ((i = 0; i < megabytes; i++)); do cat "$work/one.txt"; done >"$work/book.txt"
rm "$work/one.txt"

"$build/bench/book_view_bench" "$work/book.txt" | tee "$work/times"
awk -v mb="$megabytes" '
  /^first/ { first = $2 } /^longest-wait/ { wait = $2 } /^peak-rss/ { rss = $2 }
  END {
    limit = 2.5 * mb + 60
    printf "book: %d MB; page 0 after %.3f s (limit 0.2), longest wait %d ms (limit 50), peak %.0f MB (limit %.0f)\n",
      mb, first, wait, rss, limit
    if (first > 0.2 || wait > 50 || rss > limit) { print "FAIL"; exit 1 }
    print "OK"
  }' "$work/times"
