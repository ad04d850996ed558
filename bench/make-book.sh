#!/usr/bin/env bash
# Writes a reproducible Russian text of exactly 1 MB in cp1251 to the path given, the book
# that the timing scripts convert.
set -euo pipefail
out=$1
awk 'BEGIN {
  srand(7)
  n = split("книга страница текст экран читатель строка слово буква глава утро вечер дорога " \
            "город река лес поле дом окно свет тень ветер море берег песок камень небо звезда " \
            "время память письмо голос тишина история начало конец путь друг", w, " ")
  for (line = 0; line < 30000; line++) {
    s = ""
    for (k = 0; k < 8 + int(rand() * 8); k++) s = s (k ? " " : "") w[1 + int(rand() * n)]
    print s ", — и ещё " line "."
  }
}' | iconv -f UTF-8 -t CP1251 >"$out.full"
head -c 1048576 "$out.full" >"$out"
rm -f "$out.full"
