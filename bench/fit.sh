#!/usr/bin/env bash
# How the setting --fit chooses reads: for the Russian and the English prose of make-prose.sh at
# 100 x 125, the setting, its characters a page (--fit's figure and the whole book's) and the
# share of characters tesseract misreads on its first 12 pages. A benchmark, not a test: it needs
# tesseract-ocr with the rus and eng models, installed by hand (apt-get install tesseract-ocr
# tesseract-ocr-rus tesseract-ocr-eng). What --fit chooses depends on the fonts installed; the
# figures in the README are with those scripts/setup.sh installs.
#
# Misread share: the pages are enlarged four times (nearest neighbour, as the pixels are), read
# by tesseract, and the text read is compared with the text the pages hold by edit distance over
# the characters; the text the pages hold is the start of the book, as long as best matches what
# was read. Left out of both: blanks, and hyphens and dashes (a hyphen at a line's end may be the
# layout's or the text's own, and no reading can tell). The Russian prose quotes English words
# (Windows, Microsoft, (A) to (D)), so it is read with both models, and a letter that Latin and
# Cyrillic draw alike (a and а, C and С) counts as either, as do straight and curly quotes: a
# page cannot show which one it holds.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
command -v tesseract >/dev/null || { echo "fit: tesseract is not installed" >&2; exit 1; }
bench_build OFF folimar-convert
convert=$build/cli/folimar-convert
bash bench/make-prose.sh "$work"
width=${WIDTH:-100}
height=${HEIGHT:-125}
pages=12

for lang in ru en; do
  text=$work/$lang.txt
  start=$(now)
  table=$("$convert" --lang en --fit --width "$width" --height "$height" "$text")
  took=$(since "$start")
  best=$(echo "$table" | sed -n 2p)
  chars=$(echo "$best" | awk '{ print $1 }')
  options=$(echo "$best" | sed -E 's/^ *[0-9.]+ +~?[0-9]+  //')
  book_pages=$(eval "\"$convert\" --lang en --width $width --height $height --check $options \"$text\"" |
    awk '/^[0-9]+ pages$/ { print $1 }' || true)
  encoding=$([ "$lang" = ru ] && echo cp1251 || echo utf-8)
  whole=$(python3 -c 'import sys; t = open(sys.argv[1], encoding=sys.argv[2]).read()
print("%.1f" % (len(t.replace(chr(13), "").replace(chr(10), "")) / int(sys.argv[3])))' "$text" "$encoding" "$book_pages")
  out=$work/pages-$lang
  mkdir -p "$out"
  eval "\"$convert\" -q --width $width --height $height --format pbm --pages 0-$((pages - 1)) $options \"$text\" \"$out\""
  : >"$work/read-$lang.txt"
  for page in $(ls "$out" | sort -V); do
    pamenlarge 4 "$out/$page" | pnmpad -white -left 16 -right 16 -top 16 -bottom 16 | pnmtopng >"$work/page.png"
    model=$([ "$lang" = ru ] && echo rus+eng || echo eng)
    tesseract "$work/page.png" - -l "$model" --psm 6 2>/dev/null >>"$work/read-$lang.txt"
  done
  misread=$(python3 - "$text" "$encoding" "$work/read-$lang.txt" <<'PY'
import re, sys
truth = open(sys.argv[1], encoding=sys.argv[2]).read()
read = open(sys.argv[3], encoding="utf-8").read()
alike = str.maketrans("AaBCcEeHKMOoPpTXxy\u201c\u201d\u201e\u2018\u2019",
                      "\u0410\u0430\u0412\u0421\u0441\u0415\u0435\u041d\u041a\u041c\u041e\u043e"
                      "\u0420\u0440\u0422\u0425\u0445\u0443\"\"\"''")
def plain(s):
    return re.sub(r"[\s\-\u2010-\u2015]+", "", s).translate(alike)
read = plain(read)
truth = plain(truth)[: len(read) * 2 + 100]
# Edit distance of the text read against every start of the book; the best end is the pages' end.
previous = list(range(len(read) + 1))
best = (len(read), 0)
for j, t in enumerate(truth, 1):
    current = [0] * (len(read) + 1)
    current[0] = j
    for i, r in enumerate(read, 1):
        current[i] = min(previous[i] + 1, current[i - 1] + 1, previous[i - 1] + (r != t))
    if current[-1] < best[0] or (current[-1] == best[0] and j < best[1]):
        best = (current[-1], j)
    previous = current
errors, length = best
print(f"{100.0 * errors / max(length, 1):.1f}% of {length}")
PY
)
  echo "$lang: $chars characters a page (the whole book: $whole on $book_pages pages), misread $misread (--fit took ${took}s)"
  echo "  $options"
done
