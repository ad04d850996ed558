#!/usr/bin/env bash
# The README's pictures of grey pages, made by folimar-convert from a real book: a FictionBook of
# the Russian prose of bench/make-prose.sh with a cover picture drawn here (a sky, a shaded sun,
# hills and grass), converted at 240 x 320 to PNG at depth 1 and at depth 2. Writes, each pair
# side by side at twice the size, pixel for pixel:
#   grey-cover.png  the cover dithered (Atkinson) to one bit and to the 4 levels of 2 bits;
#   grey-page.png   the first text page at one bit and at 2 bits.
# Look at both after a change to the glyph rendering, the cover or the dithering.
#
# Usage: scripts/book-pictures.sh PATH/TO/folimar-convert OUTPUT_DIR
# Builds nothing. Exit status 0 done, 1 failed, 77 skipped (a tool missing).
set -euo pipefail
cd "$(dirname "$0")/.."

convert=${1:?usage: book-pictures.sh PATH/TO/folimar-convert OUTPUT_DIR}
out=${2:?usage: book-pictures.sh PATH/TO/folimar-convert OUTPUT_DIR}
for tool in iconv base64 pnmtojpeg pngtopnm pnmenlarge pnmcat pbmmake pnmtopng; do
  if ! command -v "$tool" >/dev/null; then
    echo "book-pictures: skipped, $tool is not installed"
    exit 77
  fi
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The cover, 600 x 800: a sky lighter towards the top, a sun lit from the upper left, two rows
# of hills and grass with a grain of its own, so that the dithering has smooth shades, edges and
# texture to render.
awk 'BEGIN {
  srand(11)
  w = 600; h = 800; cx = 390; cy = 270; r = 120
  lx = -0.5; ly = -0.6; lz = 0.62
  printf "P2\n%d %d\n255\n", w, h
  for (y = 0; y < h; y++) {
    line = ""
    for (x = 0; x < w; x++) {
      far = 520 + 30 * sin(x / 70) + 12 * sin(x / 23 + 2)
      near = 610 + 45 * sin(x / 110 + 1) + 15 * sin(x / 31)
      if (y >= near) {
        v = 70 - (y - near) / 6 + rand() * 50 - 25
      } else if (y >= far) {
        v = 140 - (y - far) / 3 + rand() * 16 - 8
      } else {
        dx = (x - cx) / r; dy = (y - cy) / r; d = dx * dx + dy * dy
        if (d <= 1) {
          dz = sqrt(1 - d)
          lit = dx * lx + dy * ly + dz * lz
          v = 40 + 215 * (lit < 0 ? 0 : lit)
        } else {
          v = 225 - y * 90 / 520
        }
      }
      v = int(v)
      line = line (v < 0 ? 0 : v > 255 ? 255 : v) " "
    }
    print line
  }
}' | pnmtojpeg --quality=92 >"$work/cover.jpg"

# The book: the prose's paragraphs (lines up to an empty one) with the cover.
bash bench/make-prose.sh "$work"
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" '
  printf 'xmlns:l="http://www.w3.org/1999/xlink"><description><title-info><book-title>Короткие истории</book-title>'
  printf '<coverpage><image l:href="#cover.jpg"/></coverpage></title-info></description><body><section>\n'
  iconv -f CP1251 -t UTF-8 "$work/ru.txt" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/\t/ /g; s/%//g' |
    awk '/^ *$/ { if (p != "") print "<p>" p "</p>"; p = ""; next } { sub(/^ +/, ""); sub(/ +$/, ""); p = p (p == "" ? "" : " ") $0 }
         END { if (p != "") print "<p>" p "</p>" }'
  printf '</section></body><binary id="cover.jpg" content-type="image/jpeg">\n'
  base64 "$work/cover.jpg"
  printf '</binary></FictionBook>\n'
} >"$work/book.fb2"

for depth in 1 2; do
  mkdir -p "$work/$depth"
  "$convert" --quiet --width 240 --height 320 --font "DejaVu Serif" --font-height -14 --letter-space 0 --line-space 0 \
    --justify --hyphenate ru --format png --depth "$depth" --pages 0,1 "$work/book.fb2" "$work/$depth"
  for page in 0 1; do pngtopnm "$work/$depth/Txt0000$page.png" | pnmenlarge 2 >"$work/$depth-$page.pnm"; done
done

# Two pages side by side with a white gap between them.
pbmmake -white 24 640 >"$work/gap.pbm"
pair() { pnmcat -lr -white "$work/1-$1.pnm" "$work/gap.pbm" "$work/2-$1.pnm" | pnmtopng -compression 9 >"$2"; }
pair 0 "$out/grey-cover.png"
pair 1 "$out/grey-page.png"
echo "book-pictures: wrote $out/grey-cover.png and $out/grey-page.png"
