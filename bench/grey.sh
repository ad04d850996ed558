#!/usr/bin/env bash
# Times grey pages against one-bit ones on the 1 MB cp1251 text at 480 x 800 in the pocket
# reader's text (DejaVu Serif 22 pixels high), all in one run:
#   --depth 2 into an XTCH book at most 1.5 times --depth 1 into an XTC book;
#   --depth 2 and --depth 4 into raw books beside the one-bit raw book, for the figures.
# Usage: bench/grey.sh [RUNS]   (every side runs RUNS times, in turn; default 5)
# The machine may be shared, and other work only ever adds time, so the fastest run of each
# side is what is compared; the medians are shown beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
source bench/common.sh
bench_build OFF folimar-convert
convert=$build/cli/folimar-convert
bash bench/make-book.sh "$work/book.txt"

sides=(xtc xtch raw1 raw2 raw4)
declare -A args=(
  [xtc]="--device xteink-x4"
  [xtch]="--device xteink-x4 --depth 2"
  [raw1]="--device xteink-x4 --format raw"
  [raw2]="--device xteink-x4 --format raw --depth 2"
  [raw4]="--device xteink-x4 --format raw --depth 4"
)
declare -A times
time_sides "$work/book.txt" "$work/out"
pages=$(od -An -tu4 -j 8 -N 4 "$work/out/Txt.bin" | tr -d " ")
printf 'text: %d bytes cp1251 at 480 x 800\n' "$(stat -c %s "$work/book.txt")"
status=0
for pair in "xtch xtc 1.50" "raw2 raw1 -" "raw4 raw1 -"; do
  read -r grey one limit <<<"$pair"
  compare_sides "$grey" "$one" "$limit" || status=1
done
echo "pages: $pages"
exit $status
