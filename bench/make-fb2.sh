#!/usr/bin/env bash
# Writes a reproducible Russian FictionBook of about MEGABYTES MB to FB2: chapters of forty
# paragraphs of words, a word in each set in emphasis. With TXT, also the paragraphs the reader
# is to give, one a line: title, author, then every section's title and paragraphs.
# Usage: bench/make-fb2.sh MEGABYTES FB2 [TXT]
set -euo pipefail
megabytes=$1 fb2=$2 txt=${3:-/dev/null}
LC_ALL=C awk -v mb="$megabytes" -v fb2="$fb2" -v txt="$txt" 'BEGIN {
  srand(11)
  n = split("книга страница текст экран читатель строка слово буква глава утро вечер дорога " \
            "город река лес поле дом окно свет тень ветер море берег песок камень небо звезда " \
            "время память письмо голос тишина история начало конец путь друг", w, " ")
  head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">\n" \
         "<description><title-info><author><first-name>Иван</first-name><last-name>Петров</last-name></author>" \
         "<book-title>Длинная книга</book-title></title-info></description>\n<body>\n"
  printf "%s", head >fb2
  printf "Длинная книга\nИван Петров\n" >txt
  size = length(head)
  for (section = 1; size < mb * 1024 * 1024; section++) {
    line = sprintf("<section><title><p>Глава %d</p></title>\n", section)
    printf "%s", line >fb2
    size += length(line)
    printf "Глава %d\n", section >txt
    for (p = 0; p < 40; p++) {
      s = ""
      for (k = 0; k < 20 + int(rand() * 60); k++) s = s (k ? " " : "") w[1 + int(rand() * n)]
      s = s ", — и ещё " p
      e = w[1 + int(rand() * n)]
      line = "<p>" s " <emphasis>" e "</emphasis>.</p>\n"
      printf "%s", line >fb2
      size += length(line)
      printf "%s %s.\n", s, e >txt
    }
    printf "</section>\n" >fb2
  }
  printf "</body>\n</FictionBook>\n" >fb2
}'
