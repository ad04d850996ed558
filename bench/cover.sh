#!/usr/bin/env bash
# Times what a cover and pictures in the text add to a 1 MB Russian FictionBook on the pocket
# reader (480 x 800, --device xteink-x4, an XTC book, and an XTCH one at --depth 2): the same book
# converted with its cover (a 1200 x 1600 grey JPEG, decoded at the reduced scale that still
# covers the page, scaled and dithered) and 50 different pictures spread through its text
# (800 x 600 JPEGs, each decoded once and scaled down to the text's width), and with
# --cover none --images none. Together they may add at most 0.2 s; the cover alone is shown too.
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

# The pictures in the text: each its own pattern of stripes and noise, so none decodes like another.
pictures=50
awk -v n="$pictures" -v dir="$work" 'BEGIN {
  srand(7)
  w = 800; h = 600
  for (p = 0; p < n; p++) {
    file = dir "/p" p ".pgm"
    printf "P2\n%d %d\n255\n", w, h >file
    for (y = 0; y < h; y++) {
      line = ""
      for (x = 0; x < w; x++) {
        v = int(128 + 100 * sin((x * (p + 1) + y * (n - p)) / 97) + rand() * 40 - 20)
        line = line (v < 0 ? 0 : v > 255 ? 255 : v) " "
      }
      print line >file
    }
    close(file)
  }
}'
for ((p = 0; p < pictures; p++)); do pnmtojpeg --quality=90 "$work/p$p.pgm" >"$work/p$p.jpg"; done

# The book: the 1 MB text's lines as paragraphs, a picture after every 1/50 of them, with the
# binaries of the cover and the pictures at its end.
bash bench/make-book.sh "$work/book.txt"
lines=$(wc -l <"$work/book.txt")
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" '
  printf 'xmlns:l="http://www.w3.org/1999/xlink"><description><title-info><book-title>Обложка</book-title>'
  printf '<coverpage><image l:href="#cover.jpg"/></coverpage></title-info></description><body><section>\n'
  iconv -f CP1251 -t UTF-8 "$work/book.txt" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/.*/<p>&<\/p>/' |
    awk -v every="$((lines / pictures))" -v n="$pictures" '
      { print }
      NR % every == 0 && shown < n { printf "<image l:href=\"#p%d.jpg\"/>\n", shown++ }'
  printf '</section></body><binary id="cover.jpg" content-type="image/jpeg">\n'
  base64 "$work/cover.jpg"
  printf '</binary>\n'
  for ((p = 0; p < pictures; p++)); do
    printf '<binary id="p%d.jpg" content-type="image/jpeg">\n' "$p"
    base64 "$work/p$p.jpg"
    printf '</binary>\n'
  done
  printf '</FictionBook>\n'
} >"$work/book.fb2"

sides=(xtc xtc-cover xtc-none xtch xtch-cover xtch-none)
declare -A args=(
  [xtc]="--device xteink-x4"
  [xtc-cover]="--device xteink-x4 --images none"
  [xtc-none]="--device xteink-x4 --cover none --images none"
  [xtch]="--device xteink-x4 --depth 2"
  [xtch-cover]="--device xteink-x4 --depth 2 --images none"
  [xtch-none]="--device xteink-x4 --depth 2 --cover none --images none"
)
declare -A times
time_sides "$work/book.fb2" "$work/out"
printf 'book: %d bytes FictionBook, cover %d bytes JPEG 1200 x 1600, %d pictures of %d bytes JPEG 800 x 600, at 480 x 800\n' \
  "$(stat -c %s "$work/book.fb2")" "$(stat -c %s "$work/cover.jpg")" "$pictures" \
  "$(cat "$work"/p*.jpg | wc -c)"
status=0
for format in xtc xtch; do
  for with in "$format-cover" "$format"; do
    without="$format-none"
    what="the cover"
    [ "$with" = "$format" ] && what="the cover and $pictures pictures"
    added=$(awk -v a="$(side "$with" fastest)" -v b="$(side "$without" fastest)" 'BEGIN { printf "%.3f", a - b }')
    added_median=$(awk -v a="$(side "$with" median)" -v b="$(side "$without" median)" 'BEGIN { printf "%.3f", a - b }')
    printf '%-10s %7.3f s fastest, without %7.3f s: %s add %s s fastest, %s s median (limit 0.2)\n' \
      "$with" "$(side "$with" fastest)" "$(side "$without" fastest)" "$what" "$added" "$added_median"
    if awk -v d="$added" 'BEGIN { exit !(d > 0.2) }'; then
      echo "$what add more than 0.2 s to $format" >&2
      status=1
    fi
  done
done
exit $status
