#!/usr/bin/env bash
# Times what a cover adds to a 1 MB Russian FictionBook on the pocket reader (480 x 800,
# --device xteink-x4, an XTC book, and an XTCH one at --depth 2): the same book converted with its
# cover (a 1200 x 1600 grey JPEG, decoded at the reduced scale that still covers the page,
# scaled and dithered) and with --cover none. The cover may add at most 0.2 s.
# Usage: bench/cover.sh [RUNS]   (every side runs RUNS times, in turn; default 5)
# The machine may be shared, and other work only ever adds time, so the fastest run of each
# side is what is compared; the medians are shown beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
source bench/common.sh
bench_build OFF folimar-convert
convert=$build/cli/folimar-convert

# The cover: a grey gradient with noise, so that the JPEG holds a real picture's detail.
awk 'BEGIN {
  srand(5)
  w = 1200; h = 1600
  printf "P2\n%d %d\n255\n", w, h
  for (y = 0; y < h; y++) {
    line = ""
    for (x = 0; x < w; x++) {
      v = int((x + y) * 255 / (w + h) + rand() * 40 - 20)
      line = line (v < 0 ? 0 : v > 255 ? 255 : v) " "
    }
    print line
  }
}' | pnmtojpeg --quality=90 >"$work/cover.jpg"

# The book: the 1 MB text's lines as paragraphs, with the cover's binary at its end.
bash bench/make-book.sh "$work/book.txt"
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" '
  printf 'xmlns:l="http://www.w3.org/1999/xlink"><description><title-info><book-title>Обложка</book-title>'
  printf '<coverpage><image l:href="#cover.jpg"/></coverpage></title-info></description><body><section>\n'
  iconv -f CP1251 -t UTF-8 "$work/book.txt" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/.*/<p>&<\/p>/'
  printf '</section></body><binary id="cover.jpg" content-type="image/jpeg">\n'
  base64 "$work/cover.jpg"
  printf '</binary></FictionBook>\n'
} >"$work/book.fb2"

sides=(xtc xtc-none xtch xtch-none)
declare -A args=(
  [xtc]="--device xteink-x4"
  [xtc-none]="--device xteink-x4 --cover none"
  [xtch]="--device xteink-x4 --depth 2"
  [xtch-none]="--device xteink-x4 --depth 2 --cover none"
)
declare -A times
time_sides "$work/book.fb2" "$work/out"
printf 'book: %d bytes FictionBook, cover %d bytes JPEG 1200 x 1600, at 480 x 800\n' \
  "$(stat -c %s "$work/book.fb2")" "$(stat -c %s "$work/cover.jpg")"
status=0
for pair in "xtc xtc-none" "xtch xtch-none"; do
  read -r with without <<<"$pair"
  added=$(awk -v a="$(side "$with" fastest)" -v b="$(side "$without" fastest)" 'BEGIN { printf "%.3f", a - b }')
  added_median=$(awk -v a="$(side "$with" median)" -v b="$(side "$without" median)" 'BEGIN { printf "%.3f", a - b }')
  printf '%-5s with the cover %7.3f s fastest, without %7.3f s; the cover adds %s s fastest, %s s median (limit 0.2)\n' \
    "$with" "$(side "$with" fastest)" "$(side "$without" fastest)" "$added" "$added_median"
  if awk -v d="$added" 'BEGIN { exit !(d > 0.2) }'; then
    echo "the cover adds more than 0.2 s to $with" >&2
    status=1
  fi
done
exit $status
