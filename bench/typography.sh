#!/usr/bin/env bash
# The book typography's figures: page count, mean line fill and speed of each setting on the
# Russian book of make-book.sh and on real prose from Debian packages (make-prose.sh), and the
# speed and linearity of the layout with every option on (Google Benchmark, 1 MB and 10 MB).
# Fails when the layout with every option on runs under 5 MB/s or 10 MB takes more than 11
# times 1 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
bench_build OFF layout_figures layout_bench
bash bench/make-book.sh "$work/book.txt"
bash bench/make-prose.sh "$work"

"$build/bench/layout_figures" "$work/book.txt:ru" "$work/ru.txt:ru" "$work/en.txt:en"

"$build/bench/layout_bench" --benchmark_filter='BM_BookLayout' --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_BookLayout\/1048576\// { one = $4; speed1 = $6 } /BM_BookLayout\/10485760\// { ten = $4 }
    END {
      mbs = speed1 / 1048576
      printf "every option on (CPU time): 1 MB %.1f ms (%.1f MB/s), 10 MB %.1f ms: %.2f times\n", one, mbs, ten, ten / one
      if (mbs < 5) { print "FAIL: under 5 MB/s"; exit 1 }
      if (ten > 11 * one) { print "FAIL: 10 MB takes more than 11 times 1 MB"; exit 1 }
      print "PASS"
    }'
