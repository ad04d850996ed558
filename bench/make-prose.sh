#!/usr/bin/env bash
# Writes two real, hard-wrapped prose texts with an empty line between paragraphs, from Debian
# packages, to the folder given: ru.txt (cp1251: the pieces of four lines or more of
# fortunes-ru, about 256 KB) and en.txt (the GNU GPL version 3 from base-files, 35 KB).
set -euo pipefail
out=$1
find /usr/share/games/fortunes/ru -type f ! -name '*.dat' ! -name '*.u8' | sort | xargs cat |
  awk '/^%$/ { if (n >= 4) printf "%s\n", piece; piece = ""; n = 0; next } { piece = piece $0 "\n"; n++ }' |
  iconv -c -f UTF-8 -t CP1251 >"$out/ru.full"
head -c 262144 "$out/ru.full" >"$out/ru.txt"
rm -f "$out/ru.full"
cp /usr/share/common-licenses/GPL-3 "$out/en.txt"
