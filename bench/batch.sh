#!/usr/bin/env bash
# Times folimar-convert on many books at once, as ratios within one run:
#   - 200 books of 100 KB: -j 2 must be at least 1.4 times as fast as -j 1, and its peak
#     memory at most twice that of one book alone plus 20 MB;
#   - a shelf of 2,000 small books: the memory and the open files of the process near the end
#     of the run must be no more than early in it (nothing grows book by book); both are read
#     from /proc as often as the shell can.
# Usage: bench/batch.sh [RUNS]   (each timed side runs RUNS times, alternating; default 3)
# The machine may be shared, and other work only ever adds time, so the fastest run of each
# side is what is compared; -j 2 gains only where two cores are free.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
source bench/common.sh
bench_build OFF folimar-convert
convert=$build/cli/folimar-convert

# 200 books of 100 KB, each a different stretch of the 1 MB text.
bash bench/make-book.sh "$work/source.txt"
slice() {  # slice OFFSET LENGTH FILE: that stretch of the text
  dd if="$work/source.txt" of="$3" bs=65536 iflag=skip_bytes,count_bytes skip="$1" count="$2" status=none
}
mkdir "$work/books"
for ((i = 0; i < 200; i++)); do
  slice $((i * 4447 % (1048576 - 102400))) 102400 "$work/books/book$i.txt"
done

run() {  # run JOBS: converts the 200 books, prints "seconds peak_kb"
  rm -rf "$work/out" && mkdir "$work/out"
  local start
  start=$(now)
  /usr/bin/time -f %M -o "$work/rss" "$convert" --quiet -j "$1" "$work/books" "$work/out"
  echo "$(since "$start") $(cat "$work/rss")"
}

one_times=()
two_times=()
two_peak=0
for ((r = 0; r < runs; r++)); do
  read -r t _ < <(run 1)
  one_times+=("$t")
  read -r t kb < <(run 2)
  two_times+=("$t")
  ((kb > two_peak)) && two_peak=$kb
done
rm -rf "$work/out" && mkdir "$work/out"
/usr/bin/time -f %M -o "$work/rss" "$convert" --quiet "$work/books/book0.txt" "$work/out"
alone_peak=$(cat "$work/rss")
pages=$("$convert" -j 2 "$work/books" "$work/out" | sed "s/.* converted, \([0-9]*\) pages.*/\1/")

one=$(printf '%s\n' "${one_times[@]}" | fastest)
two=$(printf '%s\n' "${two_times[@]}" | fastest)
speedup=$(awk -v a="$one" -v b="$two" 'BEGIN { printf "%.2f", a / b }')
limit_kb=$((2 * alone_peak + 20 * 1024))

# The shelf: 2,000 books of 4 KB, watched from outside.
mkdir "$work/shelf"
for ((i = 0; i < 2000; i++)); do
  slice $((i * 509 % (1048576 - 4096))) 4096 "$work/shelf/small$i.txt"
done
rm -rf "$work/out" && mkdir "$work/out"
"$convert" --quiet -j 2 "$work/shelf" "$work/out" &
pid=$!
samples_kb=()
samples_fds=()
shopt -s nullglob
# Read with shell builtins only, so that the readings come often even on a busy machine.
while kill -0 "$pid" 2>/dev/null; do
  status_text=$(<"/proc/$pid/status") 2>/dev/null || break
  [[ $status_text =~ VmRSS:[[:space:]]*([0-9]+) ]] || break
  kb=${BASH_REMATCH[1]}
  fd_list=("/proc/$pid/fd/"*)
  if ((${#fd_list[@]} > 0)); then
    samples_kb+=("$kb")
    samples_fds+=("${#fd_list[@]}")
  fi
  sleep 0.005
done
wait "$pid"

# The highest readings over the second and third tenths of the run (the first is the start-up)
# against those over its last fifth.
n=${#samples_kb[@]}
highest() {  # highest FROM TO VALUES...
  local from=$1 to=$2 best=0
  shift 2
  local values=("$@")
  for ((k = from; k < to; k++)); do ((values[k] > best)) && best=${values[k]}; done
  echo "$best"
}
early_kb=$(highest $((n / 10)) $((3 * n / 10)) "${samples_kb[@]}")
early_fds=$(highest $((n / 10)) $((3 * n / 10)) "${samples_fds[@]}")
late_kb=$(highest $((4 * n / 5)) "$n" "${samples_kb[@]}")
late_fds=$(highest $((4 * n / 5)) "$n" "${samples_fds[@]}")

printf '200 books of 100 KB (%s pages)\n' "$pages"
printf '  -j 1:          %.3f s fastest of %d\n' "$one" "$runs"
printf '  -j 2:          %.3f s fastest of %d\n' "$two" "$runs"
printf '  speed-up:      %s (at least 1.40)\n' "$speedup"
printf '  peak memory:   %d KB with -j 2, %d KB for one book alone (limit %d KB)\n' "$two_peak" "$alone_peak" "$limit_kb"
printf '2,000 small books, -j 2\n'
printf '  memory:        %d KB early, %d KB near the end (%d readings)\n' "$early_kb" "$late_kb" "$n"
printf '  open files:    %d early, %d near the end\n' "$early_fds" "$late_fds"

status=0
if awk -v s="$speedup" 'BEGIN { exit !(s < 1.4) }'; then echo "FAIL: -j 2 is less than 1.4 times as fast as -j 1"; status=1; fi
if ((two_peak > limit_kb)); then echo "FAIL: peak memory with -j 2 over the limit"; status=1; fi
if ((n < 20)); then echo "FAIL: the shelf ran too fast to be watched"; status=1; fi
# A megabyte of noise is allowed in the memory, and in the open files the two that each of the
# two books being converted may hold for a moment (its text, a page being written): a leak of
# one a book would add hundreds.
if ((late_kb > early_kb + 1024)); then echo "FAIL: memory grew over the shelf"; status=1; fi
if ((late_fds > early_fds + 4)); then echo "FAIL: open files grew over the shelf"; status=1; fi
((status == 0)) && echo "PASS"
exit $status
