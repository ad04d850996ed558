#!/usr/bin/env bash
# How well the same prose reads at the same font size as one-bit pages (the hinted one-bit
# rendering), as one-bit pages cut from the anti-aliased rendering at a threshold, and as grey
# pages of 2 and 4 bits at several gammas: every page is read back by OCR (tesseract) and the
# words it finds are matched against the text's, in order. Prints a table of the share of the
# text's words read right and the page count of each, for Russian and English prose; the
# defaults of --gamma and --threshold are chosen from it. A benchmark, not a test: it needs
# tesseract-ocr with tesseract-ocr-rus and tesseract-ocr-eng, installed by hand.
# Usage: bench/legibility.sh [FONT] [FONT_HEIGHT] [WIDTH] [HEIGHT] [BYTES]
#   (default: "DejaVu Serif", -11, 320 x 240, the first 3000 bytes of each text: small text
#   on a small screen, where one-bit glyphs look ragged; OCR takes seconds a page)
# Pages are enlarged 3 times, each pixel a square as a screen shows it, before OCR reads them.
set -euo pipefail
cd "$(dirname "$0")/.."
font=${1:-DejaVu Serif}
font_height=${2:--11}
width=${3:-320}
height=${4:-240}
bytes=${5:-3000}
for tool in tesseract pamscale pngtopam pnmtopng; do
  command -v "$tool" >/dev/null || { echo "legibility: $tool is missing (apt-get install tesseract-ocr tesseract-ocr-rus tesseract-ocr-eng netpbm)" >&2; exit 2; }
done
source bench/common.sh
bench_build OFF folimar-convert
convert=$build/cli/folimar-convert
bash bench/make-prose.sh "$work"
# A few pages of each, cut at a line's end.
head -c "$bytes" "$work/ru.txt" | sed '$d' >"$work/ru-short.txt"
head -c "$bytes" "$work/en.txt" | sed '$d' >"$work/en-short.txt"
# One thread a page: the machine may be shared.
export OMP_THREAD_LIMIT=1

configs=("mono|--depth 1"
  "threshold 64|--depth 1 --threshold 64" "threshold 96|--depth 1 --threshold 96"
  "threshold 128|--depth 1 --threshold 128"
  "depth 2 gamma 1.0|--depth 2 --gamma 1.0" "depth 2 gamma 1.4|--depth 2 --gamma 1.4"
  "depth 2 gamma 1.8|--depth 2 --gamma 1.8" "depth 2 gamma 2.2|--depth 2 --gamma 2.2"
  "depth 4 gamma 1.8|--depth 4 --gamma 1.8")

# The words of a text, lower case, letters and digits only, one a line.
words() {
  LC_ALL=C.UTF-8 sed 's/.*/\L&/; s/ё/е/g; s/[^[:alnum:]]\+/\n/g' | grep -v '^$' || true
}
# The share of the first file's words found in the second's in the same order (their longest
# common subsequence), in per cent.
matched() {
  awk 'FNR == 1 { file++ } file == 1 { s[++n] = $0; next } { o[++m] = $0 }
       END {
         for (j = 0; j <= n; j++) prev[j] = 0
         for (i = 1; i <= m; i++) {
           cur[0] = 0
           for (j = 1; j <= n; j++) {
             if (o[i] == s[j]) cur[j] = prev[j - 1] + 1
             else cur[j] = cur[j - 1] > prev[j] ? cur[j - 1] : prev[j]
           }
           for (j = 0; j <= n; j++) prev[j] = cur[j]
         }
         printf "%.1f", n ? 100 * prev[n] / n : 0
       }' "$1" "$2"
}

printf 'font: %s %s at %d x %d\n\n' "$font" "$font_height" "$width" "$height"
printf '| %-18s | %-12s | %-12s | %-9s | %-9s |\n' rendering "ru words %" "en words %" "ru pages" "en pages"
printf '|%s|%s|%s|%s|%s|\n' -------------------- -------------- -------------- ----------- -----------
for config in "${configs[@]}"; do
  name=${config%%|*}
  read -r -a options <<<"${config#*|}"
  row=()
  pages=()
  for lang in ru en; do
    case $lang in ru) encoding=cp1251 ocr=rus ;; en) encoding=utf-8 ocr=eng ;; esac
    rm -rf "$work/out" && mkdir "$work/out"
    "$convert" --quiet --encoding "$encoding" --font "$font" --font-height "$font_height" --width "$width" \
      --height "$height" --letter-space 0 --line-space 2 --format png "${options[@]}" "$work/$lang-short.txt" \
      "$work/out"
    : >"$work/ocr.txt"
    for page in "$work"/out/Txt*.png; do
      pngtopam "$page" | pamscale -xscale 3 -yscale 3 -nomix 2>/dev/null | pnmtopng >"$work/big.png"
      tesseract "$work/big.png" stdout -l "$ocr" --psm 6 2>/dev/null >>"$work/ocr.txt"
    done
    iconv -f "$encoding" -t utf-8 "$work/$lang-short.txt" | words >"$work/source.words"
    words <"$work/ocr.txt" >"$work/ocr.words"
    row+=("$(matched "$work/source.words" "$work/ocr.words")")
    pages+=("$(find "$work/out" -name 'Txt*.png' | wc -l)")
  done
  printf '| %-18s | %12s | %12s | %9s | %9s |\n' "$name" "${row[0]}" "${row[1]}" "${pages[0]}" "${pages[1]}"
done
