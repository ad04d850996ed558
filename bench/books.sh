#!/usr/bin/env bash
# Times folimar-convert on a 5 MB FictionBook against the same run on its own extracted text
# (UTF-8, one paragraph a line, laid out in the paragraph mode "lines" that a book takes): the
# book must take at most 1.3 times the text, and its peak memory must stay within 3 times the
# book's size plus 40 MB. Both must give the same pages.
# Usage: bench/books.sh [RUNS]   (each side runs RUNS times, alternating; default 3)
# Other work on the machine only ever adds time, so the fastest runs are compared.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
source bench/common.sh
bench_build OFF folimar-convert

bash bench/make-fb2.sh 5 "$work/book.fb2" "$work/book.txt"
size=$(stat -c %s "$work/book.fb2")

book_times=()
text_times=()
peak_kb=0
for ((run = 0; run < runs; run++)); do
  rm -rf "$work/book" "$work/text"
  mkdir "$work/book" "$work/text"
  start=$(now)
  /usr/bin/time -f %M -o "$work/rss" "$build/cli/folimar-convert" --quiet "$work/book.fb2" "$work/book"
  book_times+=("$(since "$start")")
  rss=$(cat "$work/rss")
  ((rss > peak_kb)) && peak_kb=$rss
  start=$(now)
  "$build/cli/folimar-convert" --quiet --paragraphs lines "$work/book.txt" "$work/text"
  text_times+=("$(since "$start")")
done

book_pages=$(find "$work/book" -name 'Txt*.bmp' | wc -l)
text_pages=$(find "$work/text" -name 'Txt*.bmp' | wc -l)
book=$(printf '%s\n' "${book_times[@]}" | fastest)
text=$(printf '%s\n' "${text_times[@]}" | fastest)
book_median=$(printf '%s\n' "${book_times[@]}" | median)
text_median=$(printf '%s\n' "${text_times[@]}" | median)
ratio=$(awk -v b="$book" -v t="$text" 'BEGIN { printf "%.4f", b / t }')
ratio_median=$(awk -v b="$book_median" -v t="$text_median" 'BEGIN { printf "%.4f", b / t }')
limit_kb=$(((3 * size + 40 * 1024 * 1024) / 1024))

printf 'book:        %d bytes FictionBook, %d pages; its text %d bytes, %d pages\n' "$size" "$book_pages" \
  "$(stat -c %s "$work/book.txt")" "$text_pages"
printf 'book:        %.3f s fastest, %.3f s median of %d\n' "$book" "$book_median" "$runs"
printf 'text:        %.3f s fastest, %.3f s median of %d\n' "$text" "$text_median" "$runs"
printf 'ratio:       %.2f fastest, %.2f median (limit 1.30)\n' "$ratio" "$ratio_median"
printf 'peak memory: %d KB (limit %d KB)\n' "$peak_kb" "$limit_kb"

status=0
if ((book_pages != text_pages)) || ! diff -rq "$work/book" "$work/text" >/dev/null; then
  echo "FAIL: the book and its text give different pages"
  status=1
fi
if awk -v r="$ratio" 'BEGIN { exit !(r > 1.3) }'; then echo "FAIL: the book takes more than 1.3 times its text"; status=1; fi
if ((peak_kb > limit_kb)); then echo "FAIL: peak memory over the limit"; status=1; fi
((status == 0)) && echo "PASS"
exit $status
